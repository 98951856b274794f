#pragma once

#include <cstdint>

namespace morvak::support {

// Result codes of the file services: 0 for success, otherwise an operating
// system code, a run-time I/O code or one of the services' own. The texts of
// these codes are in error_text.h.
inline constexpr std::uint16_t kIoOk = 0;
inline constexpr std::uint16_t kIoFileNotFound = 2;
inline constexpr std::uint16_t kIoPathNotFound = 3;
inline constexpr std::uint16_t kIoTooManyOpenFiles = 4;
inline constexpr std::uint16_t kIoAccessDenied = 5;
inline constexpr std::uint16_t kIoInvalidHandle = 6;
inline constexpr std::uint16_t kIoNoMemory = 8;
inline constexpr std::uint16_t kIoNoZeroBlock = 10;        // ExtendFile: no memory for the zero block
inline constexpr std::uint16_t kIoInvalidAccess = 12;      // an open-mode byte with bad access bits
inline constexpr std::uint16_t kIoInvalidDrive = 15;
inline constexpr std::uint16_t kIoLockViolation = 33;      // LockExclusive: another open file holds the lock
inline constexpr std::uint16_t kIoFileExists = 80;         // an exclusive create or a rename: the name is taken
inline constexpr std::uint16_t kIoDiskFull = 101;          // also a short write
inline constexpr std::uint16_t kIoFileNotOpen = 103;
inline constexpr std::uint16_t kIoNotOpenForInput = 104;
inline constexpr std::uint16_t kIoNotOpenForOutput = 105;
inline constexpr std::uint16_t kIoWriteProtected = 150;
inline constexpr std::uint16_t kIoSeekError = 156;
inline constexpr std::uint16_t kIoGeneralFailure = 162;
inline constexpr std::uint16_t kIoMissingFile = 8888;      // ReadBlockAt: no such file

}  // namespace morvak::support
