#pragma once

#include <array>
#include <string_view>

#include "support/cp437.h"

namespace morvak::driver {

// The console texts of a run, code page 437.

// 79 times F9h above and below the title line.
inline constexpr std::string_view kBannerRule =
    "∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙"_cp437;
inline constexpr std::array<std::string_view, 3> kBanner = {
    kBannerRule,
    "  MORVAK v1.0    TICer für Terminate/Termail"_cp437,
    kBannerRule,
};

// Written after the banner when the program was started without an argument.
inline constexpr std::array<std::string_view, 18> kUsage = {
    "Aufruf:"_cp437,
    "  MORVAK TextMsgFile"_cp437,
    ""_cp437,
    "TextMsgFile ist eine Netmail die via Termail als Textdatei"_cp437,
    "per \"External utilitie\" exportiert wurde."_cp437,
    ""_cp437,
    "Wenn Sie dies lesen obwohl Sie MORVAK von Termail aus aufgerufen haben,"_cp437,
    "dann wurde MORVAK ohne Parameter aufgerufen. Dies kann folgenden Ursachen"_cp437,
    "haben:"_cp437,
    ""_cp437,
    "1.) Ihre Einbindung in Termail ist nicht korrekt. Bitte Lesen Sie den"_cp437,
    "    entsprechenden Abschnitt in der Dokumentation und prüfen Sie Ihre"_cp437,
    "    Einstllungen in der TM.CFG"_cp437,
    ""_cp437,
    "2.) Sie haben MORVAK nicht aus dem Netmailfolder von Termail aus aufgerufen."_cp437,
    ""_cp437,
    "3.) Sie haben noch keine Netmail erstellt die die entsprechenden Informationen"_cp437,
    "    über die zu hatchende Datei enthält."_cp437,
};

// The form's Description before anything is imported, and after lines were.
inline constexpr std::string_view kDefaultDescription = "Keine Beschreibung verfuegbar"_cp437;
inline constexpr std::string_view kImportedDescription =
    "Beschreibung wurde aus dem Mailtext importiert"_cp437;

// The line under every fatal text; the key press that follows ends the run.
inline constexpr std::string_view kPressAnyKey = "Beliebige Taste drücken..."_cp437;
inline constexpr std::string_view kNoMemory = "Nicht genügend Speicher"_cp437;
inline constexpr std::string_view kNoNetmails = "Kann keine Netmails finden"_cp437;

// The title of the box shown while a hatch waits for a busy node; its text
// is "Node <node> ist belegt" over "Warte noch <n> Sekunden...".
inline constexpr std::string_view kBusyWaitTitle = "Bitte warten"_cp437;

}  // namespace morvak::driver
