// Add's line reader against a slow model that says the rules in the plainest way: lines end at
// CR LF, CR or LF; the first field is the trimmed line up to its first space, fitted to 25
// characters and trimmed again; the scan stops at the first line whose field matches. And the look
// for an earlier line giving a name another number, against a model that splits each line plainly.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "hosts/entry/AddScan.h"
#include "hosts/entry/EarlierLine.h"
#include "hosts/entry/EntryCheck.h"
#include "hosts/entry/Fields.h"
#include "support/Lines.h"

namespace rs::fuzz {
namespace {

using test::ModelEnd;
using test::ModelEntryLineEnd;
using test::ModelFirstField;
using test::ModelLine;

// Hands out the input in pieces of chosen sizes, and fails one read when asked.
class PieceFile final : public platform::File {
 public:
  PieceFile(std::string_view bytes, Choices& choices, std::optional<int> failRead)
      : bytes_(bytes), choices_(choices), failRead_(failRead) {}
  std::optional<std::size_t> read(char* buffer, std::size_t size) override {
    RS_FUZZ_CHECK(!ended_);  // nothing is read after the end or after a failure
    if (failRead_ && reads_ == *failRead_) {
      ended_ = true;
      return std::nullopt;
    }
    ++reads_;
    const std::size_t n = std::min({size, choices_.pieceSize(), bytes_.size() - delivered_});
    std::copy_n(bytes_.data() + delivered_, n, buffer);
    lastStart_ = delivered_;
    delivered_ += n;
    if (n == 0) ended_ = true;
    return n;
  }
  bool write(const char*, std::size_t) override { return false; }
  bool flush() override { return false; }
  std::optional<std::uint64_t> size() override { return bytes_.size(); }
  bool truncate(std::uint64_t) override { return false; }
  bool close() override { return true; }

  std::size_t delivered() const { return delivered_; }
  std::size_t lastStart() const { return lastStart_; }

 private:
  std::string_view bytes_;
  Choices& choices_;
  std::optional<int> failRead_;
  int reads_ = 0;
  std::size_t delivered_ = 0;
  std::size_t lastStart_ = 0;
  bool ended_ = false;
};

// Feeds the whole input to the splitter in pieces of chosen sizes, then its end.
template <class Keep, class Lines = hosts::NoLines>
void FeedInPieces(hosts::LineFieldSplitter& splitter, std::string_view data, Choices& choices, Keep& keep,
                  Lines&& lines = {}) {
  for (std::size_t at = 0; at < data.size();) {
    const std::size_t n = std::min(choices.pieceSize(), data.size() - at);
    RS_FUZZ_CHECK(splitter.Feed(data.substr(at, n), keep, lines));
    at += n;
  }
  RS_FUZZ_CHECK(splitter.Finish(keep, lines));
}

void CheckSplitter(std::string_view data, const std::vector<ModelLine>& lines, Choices& choices) {
  hosts::LineFieldSplitter splitter;
  std::vector<std::string> fields;
  const auto keep = [&](std::string_view field) {
    fields.emplace_back(field);
    return true;
  };
  FeedInPieces(splitter, data, choices, keep);

  RS_FUZZ_CHECK(fields.size() == lines.size());
  hosts::LineEnds ends;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    RS_FUZZ_CHECK(fields[i] == ModelFirstField(lines[i].text));
    RS_FUZZ_CHECK(hosts::FirstField(lines[i].text) == fields[i]);
    ends.crlf += lines[i].end == ModelEnd::CrLf;
    ends.lf += lines[i].end == ModelEnd::Lf;
    ends.cr += lines[i].end == ModelEnd::Cr;
  }
  RS_FUZZ_CHECK(splitter.Ends().crlf == ends.crlf && splitter.Ends().lf == ends.lf && splitter.Ends().cr == ends.cr);
  RS_FUZZ_CHECK(splitter.Bytes() == data.size());
  // The last byte decides whether Add writes a line end before its entry.
  RS_FUZZ_CHECK(splitter.LastByte() == (data.empty() ? std::nullopt : std::optional<char>(data.back())));
  RS_FUZZ_CHECK(hosts::EntryLineEnd(splitter.Ends()) == ModelEntryLineEnd(lines));
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// The first line whose text before any # splits at spaces and tabs into an IP number of the new
// one's family other than it, then names of which one of the first nine is a new name.
std::optional<std::size_t> ModelEarlier(const std::vector<ModelLine>& lines, const std::string& ip,
                                        const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string text = lines[i].text.substr(0, lines[i].text.find('#'));
    std::vector<std::string> fields;
    std::string field;
    for (const char c : text + ' ') {
      if (c != ' ' && c != '\t') {
        field += c;
      } else if (!field.empty()) {
        fields.push_back(field);
        field.clear();
      }
    }
    if (fields.size() < 2 || hosts::IpNumberValue(fields[0]) == hosts::IpNumberValue(ip) ||
        !hosts::IsIpNumber(fields[0]) ||
        (fields[0].find(':') != std::string::npos) != (ip.find(':') != std::string::npos))
      continue;
    for (std::size_t f = 1; f < fields.size() && f <= hosts::kNamesPerLine; ++f)
      for (const auto& name : names)
        if (Lower(fields[f]) == Lower(name)) return i;
  }
  return std::nullopt;
}

void CheckEarlier(std::string_view data, const std::vector<ModelLine>& lines, Choices& choices) {
  // A name some line has, in another case, beside one no line has; and a number no line has.
  std::vector<std::string> names = {"absent.test"};
  if (!lines.empty()) {
    const std::string& text = lines[choices.between(0, lines.size() - 1)].text;
    const auto start = std::min(text.size(), choices.between(0, text.size()));
    std::string name = text.substr(start, choices.between(1, 30));
    for (char& c : name)
      if (c >= 'a' && c <= 'z' && choices.next() % 2) c = static_cast<char>(c - 32);
    if (!name.empty()) names.push_back(name);
  }
  const std::string ip = choices.next() % 2 ? "10.0.0.99" : choices.next() % 2 ? "fe80::99" : "FE80:0::0099";
  const auto expected = ModelEarlier(lines, ip, names);

  hosts::LineFieldSplitter splitter;
  hosts::EarlierLineFinder finder(ip, names);
  std::vector<std::string> fields;
  const auto keep = [&](std::string_view field) {
    fields.emplace_back(field);
    return true;
  };
  FeedInPieces(splitter, data, choices, keep, finder);
  // The short way through plain lines gives the fields the duplicate check compares, unchanged.
  RS_FUZZ_CHECK(fields.size() == lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) RS_FUZZ_CHECK(fields[i] == ModelFirstField(lines[i].text));
  const auto& found = finder.Found();
  RS_FUZZ_CHECK(found.has_value() == expected.has_value());
  if (found) RS_FUZZ_CHECK(found->line == *expected);
}

void CheckScan(std::string_view data, const std::vector<ModelLine>& lines, Choices& choices) {
  // What Add looks for: a field some line has, one a character longer, or any short run of the input.
  std::vector<std::string> needles;
  if (!lines.empty()) {
    const std::string field = ModelFirstField(lines[choices.between(0, lines.size() - 1)].text);
    if (!field.empty()) {
      needles.push_back(field);
      needles.push_back(field + field.back());
      needles.push_back(field.substr(0, field.size() - 1));
    }
  }
  if (!data.empty()) {
    const std::size_t at = choices.between(0, data.size() - 1);
    needles.emplace_back(data.substr(at, choices.between(1, 30)));
  }
  needles.push_back("10.0.0.1");

  for (const auto& needle : needles) {
    if (needle.empty()) continue;
    // The line whose field matches first decides where the scan may stop.
    std::optional<std::size_t> decidedAt;
    std::size_t matchIndex = 0;  // the editor lists the same lines, so this is the one it opens on
    for (const auto& line : lines) {
      if (ModelFirstField(line.text) == needle) {
        decidedAt = line.endAt;
        break;
      }
      ++matchIndex;
    }
    const std::optional<int> failRead =
        choices.next() % 4 == 0 ? std::optional<int>(static_cast<int>(choices.between(0, 40))) : std::nullopt;
    PieceFile file(data, choices, failRead);
    const auto result = hosts::ScanForFirstField(file, needle);
    RS_FUZZ_CHECK(result.bytes == file.delivered());
    if (result.readFailed) {
      RS_FUZZ_CHECK(!result.found);
      // No line decided within the bytes read may have matched.
      RS_FUZZ_CHECK(!decidedAt || *decidedAt >= file.delivered());
      continue;
    }
    RS_FUZZ_CHECK(result.found == decidedAt.has_value());
    if (result.found) RS_FUZZ_CHECK(result.line == matchIndex);
    if (!result.found) {
      RS_FUZZ_CHECK(file.delivered() == data.size());
      RS_FUZZ_CHECK(result.lastByte == (data.empty() ? std::nullopt : std::optional<char>(data.back())));
    } else if (*decidedAt < data.size()) {
      // Stopped at the matching line: the last piece read is the one that held its line end.
      RS_FUZZ_CHECK(file.lastStart() <= *decidedAt && *decidedAt < file.delivered());
    } else {
      RS_FUZZ_CHECK(file.delivered() == data.size());
    }
  }
}

}  // namespace
}  // namespace rs::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  rs::fuzz::Choices choices(data);
  const auto lines = rs::test::ModelLines(data);
  rs::fuzz::CheckSplitter(data, lines, choices);
  rs::fuzz::CheckScan(data, lines, choices);
  rs::fuzz::CheckEarlier(data, lines, choices);
  return 0;
}
