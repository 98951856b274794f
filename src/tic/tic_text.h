#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tic/hatch_form.h"

namespace morvak::tic {

// The lines of a TIC file, each ended by CR LF, in three pieces so that the
// description between them can come from different sources:
//
//   Area <FileArea>                   Desc <first 80 characters of line 1>
//   Origin <SenderAddress>            LDesc <line 1>
//   From <SenderAddress>              LDesc <line 2> ...
//   To <RecipientAddress>             CRC <eight upper-case hex digits>
//   File <NAME PART OF FileName>      Size <length in bytes, decimal>
//   [Replaces <NAME PART>]            Pw <TicPassword>
//                                     Created by MOrvak v1.0 by Tarvelin
//                                     Path <SenderAddress>
//                                     Seenby <SenderAddress>
//                                     Seenby <RecipientAddress>
//
// Receivers check Size before the CRC (FTS-5006), and a file-echo processor
// that forwards the file keeps it from coming back by the Seenby lines; both
// warn about a TIC file without them.
//
// Values are written as the form holds them, nothing trimmed or added, up
// to a first CR, LF, NUL or 1Ah: a value is cut there. In Desc and LDesc
// every other byte below 20h, and 7Fh, is written as a blank.

// The name part of a path (after its last "/"), at most 64 characters, in
// upper case, as the "File" and "Replaces" lines carry it.
std::string TicNamePart(std::string_view path);

// Area, Origin, From, To, File and, when the form names one, Replaces.
std::string TicHeadLines(const HatchForm& form);

// "Desc " + the first 80 characters of the first line, then "LDesc " + each
// whole line. Nothing for no lines.
void AppendDescriptionLines(std::string& text, std::span<const std::string_view> lines);

// A one-line description: "Desc " + its first 80 characters, no "LDesc".
void AppendDescriptionText(std::string& text, std::string_view description);

// CRC, Size, Pw, Created by, Path and the two Seenby lines.
std::string TicTailLines(const HatchForm& form, std::uint32_t crc, std::uint64_t length);

}  // namespace morvak::tic
