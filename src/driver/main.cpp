#include <cstdio>

int main()
{
    std::puts("MORVAK v1.0: the hatch run comes with the driver.");
    return 0;
}
