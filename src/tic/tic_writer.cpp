#include "tic/tic_writer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/cp437.h"
#include "support/directory_services.h"
#include "support/end_signals.h"
#include "support/net_address.h"
#include "tic/description_file.h"
#include "tic/file_crc.h"
#include "tic/flow_entry.h"
#include "tic/new_tic_file.h"
#include "tic/outbound_temporaries.h"
#include "tic/sendable_form.h"
#include "tic/tic_name.h"
#include "tic/tic_text.h"
#include "tic/zone_outbound.h"

namespace morvak::tic {

namespace {

std::string CannotOpen(std::string_view name) {
  return std::string("Kann ").append(name).append(" nicht öffnen"_cp437);
}

std::string CannotCreate(std::string_view path) {
  return std::string("Kann ").append(path).append(" nicht erstellen");
}

// Whether the Description text names a description file: any entry but a
// directory. A FIFO or device counts, so that it is refused as a file that
// cannot be opened rather than sent as the text of its name.
bool NamesDescriptionFile(support::FileSystem& files, const std::string& name) {
  if (name.empty()) return false;
  support::EntryStatus status;
  files.Stat(name, status);
  return status.Kind == support::EntryKind::Regular || status.Kind == support::EntryKind::Other;
}

// The description lines of the TIC file, or the description file's lines;
// empty when that file exists but cannot be read.
std::optional<std::string> DescriptionText(support::FileSystem& files, const HatchForm& form,
                                           const DescriptionList& descriptions) {
  std::string text;
  if (!descriptions.empty()) {
    std::vector<std::string_view> lines(descriptions.begin(), descriptions.end());
    AppendDescriptionLines(text, lines);
    return text;
  }
  const std::string descriptionName = form.Description.Str();
  if (!NamesDescriptionFile(files, descriptionName)) {
    AppendDescriptionText(text, form.Description);
    return text;
  }
  auto fileLines = ReadDescriptionFile(files, descriptionName);
  if (!fileLines) {
    return std::nullopt;
  }
  std::vector<std::string_view> lines(fileLines->begin(), fileLines->end());
  AppendDescriptionLines(text, lines);
  return text;
}

// The form's addresses, parsed once for the steps in the outbound: the
// recipient's names the flow file (nothing when its text is no address),
// the sender's zone is the outbound's own (0: not given), also when the
// sender's text names no net and node.
struct HatchAddresses {
  std::optional<support::NetAddress> Recipient;
  support::NetAddress Sender;
};

HatchAddresses AddressesOf(const HatchForm& form) {
  return {support::ParseNetAddress(form.RecipientAddress.View()),
          support::ParseNetAddress(form.SenderAddress.View())
              .value_or(support::NetAddress{support::ParseAddressZone(form.SenderAddress.View())})};
}

// What runs that ended without removing them left of our temporaries in
// the two places a hatch writes: the outbound and the directory of the
// recipient's flow file.
void RemoveDeadTemporariesOfHatch(support::FileSystem& files, const HatchForm& form,
                                  const HatchAddresses& addresses, std::int64_t nowSeconds) {
  const std::string outbound = form.OutboundDir.Str();
  RemoveDeadTemporaries(files, outbound, nowSeconds);
  const std::string flowDir =
      FlowDirectory(files, outbound, addresses.Sender, addresses.Recipient.value_or(support::NetAddress{}));
  if (flowDir != outbound) {
    RemoveDeadTemporaries(files, flowDir, nowSeconds);
  }
}

// Places the TIC file holding `ticText` and enters it in the recipient's
// flow file, as one step: a signal that ends the run waits for its end, and
// cuts a wait for a busy node short. A TIC file that no flow file names
// would never be sent nor removed: on failure it is removed again before
// such a signal takes effect, and `failure` holds the text to show once the
// step is over, since the operator is never waited for within it.
bool PlaceAndEnterTic(support::FileSystem& files, const HatchForm& form, const HatchAddresses& addresses,
                      const TicStamp& stamp, const std::string& ticText, const BusyWait& busyWait,
                      std::string& failure) {
  const support::EndSignalHold hold;
  const PlacedTic tic = PlaceTicFile(files, form.OutboundDir, stamp, ticText);
  if (!tic.Placed) {
    failure = CannotCreate(tic.Path);
    return false;
  }
  const auto keepFailure = [&failure](std::string_view text) { failure = text; };
  if (!EnterInFlowFile(files, form, addresses.Recipient, addresses.Sender, tic.Path, keepFailure, busyWait)) {
    support::EraseFile(files, tic.Path);
    return false;
  }
  return true;
}

}  // namespace

std::string CrcCancelledText(std::string_view fileName) {
  return std::string("Lesen von ").append(fileName).append(" abgebrochen");
}

TicResult WriteTic(const HatchForm& entered, const DescriptionList& descriptions, support::Clock& clock,
                   support::FileSystem& files, const ShowError& showError, const BusyWait& busyWait,
                   const CrcProgress& progress) {
  if (const auto refusal = FindUnsendableValue(entered)) {
    showError(refusal->Message);
    return refusal->Field;
  }
  const HatchForm form = SendableForm(entered);
  FileCrcResult crc = ComputeFileCrc(files, form.FileName.Str().c_str(), {}, progress);
  if (crc.Status == FileCrcStatus::CannotOpen) {
    showError(CannotOpen(form.FileName));
    return HatchField::FileName;
  }
  if (crc.Status == FileCrcStatus::Cancelled) {
    showError(CrcCancelledText(form.FileName));
    return HatchField::FileName;
  }
  if (crc.Status == FileCrcStatus::ReadError) {
    showError(std::string("Fehler beim Lesen von ").append(form.FileName.View()));
    return HatchField::FileName;
  }

  // Read before anything is made: a description file that cannot be read
  // leaves no TIC file behind.
  std::optional<std::string> description = DescriptionText(files, form, descriptions);
  if (!description) {
    showError(CannotOpen(form.Description));
    return HatchField::Description;
  }
  const support::LocalDateTime now = clock.Now();
  const HatchAddresses addresses = AddressesOf(form);
  RemoveDeadTemporariesOfHatch(files, form, addresses, support::SecondsSinceEpoch(now));
  std::string failure;
  if (!PlaceAndEnterTic(files, form, addresses, MakeTicStamp(now),
                        TicHeadLines(form) + *description + TicTailLines(form, crc.Crc, crc.Length), busyWait,
                        failure)) {
    showError(failure);
    return HatchField::FileName;
  }
  return kTicWritten;
}

}  // namespace morvak::tic
