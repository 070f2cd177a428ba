// Hosts files no one should have but someone will: a 10 MB line, NUL bytes, bytes the ANSI code
// page leaves undefined, runs that are not UTF-8, CR-only lines, the bytes of a program. Plain data,
// so the unit tests and the end-to-end tests under Wine go through the same files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rs::test {

inline constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;

// Bytes shaped like a program: a header, then every byte value in no order, CR and LF among them.
inline std::string ProgramBytes(std::size_t size) {
  using namespace std::string_literals;
  std::string bytes = "MZ\x90\0\3\0\0\0\4\0\0\0\xff\xff\0\0"s;
  std::uint32_t x = 2463534242u;
  while (bytes.size() < size) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes += static_cast<char>(x & 0xff);
  }
  return bytes;
}

struct BadFile {
  const char* name;
  std::string (*bytes)();  // made when a test needs them: some are 10 MB
  const char* lineEnd;     // the file's own line end, which a new line takes
  bool duplicateOf10001;   // a line of it begins with 10.0.0.1 and a space
  std::optional<std::size_t> longLine = std::nullopt;  // the index of a line of exactly kTenMegabytes
  bool unicode = false;  // UTF-16: refused by Add, the editor and Save, nothing written
};

inline std::span<const BadFile> BadFiles() {
  using namespace std::string_literals;
  static const BadFile kFiles[] = {
      {"10 MB line without a space",
       [] { return "127.0.0.1 localhost\r\n" + std::string(kTenMegabytes, 'x') + "\r\n"; }, "\r\n", false, 1},
      {"10 MB line that is a duplicate", [] { return "10.0.0.1 " + std::string(kTenMegabytes, 'x') + "\n"; },
       "\n", true},
      {"10 MB line, unterminated", [] { return std::string(kTenMegabytes, 'x'); }, "\r\n", false},
      {"NUL bytes", [] { return "127.0.0.1 local\0host\r\n\0\0\0\r\n10.0.0.1\0 x\r\n\0"s; }, "\r\n", false},
      {"NUL after the number", [] { return "a b\r\n10.0.0.1 \0x\r\n"s; }, "\r\n", true},
      {"bytes cp1252 leaves undefined",
       [] { return "\x81\x8d\x8f\x90\x9d 10.0.0.2\r\n10.0.0.3 \x81\x8d\x8f\x90\x9d.example\r\n"s; }, "\r\n",
       false},
      {"not UTF-8",
       [] {
         return "\xc3\x28 \xa0\xa1\r\n\xe2\x28\xa1 \xf0\x90\x28\xbc\r\n\xf8\xa1\xa1\xa1\xa1 \xc0\xaf\r\n\xed\xa0\x80 x"s;
       },
       "\r\n", false},
      {"byte order mark", [] { return "\xef\xbb\xbf" "10.0.0.1 first\r\n"s; }, "\r\n", false},
      {"UTF-16", [] { return "\xff\xfe" "1\0" "0\0" ".\0" "0\0" " \0" "x\0" "\r\0\n\0"s; }, "\r\n", false,
       std::nullopt, true},
      {"UTF-16 big-endian", [] { return "\xfe\xff" "\0" "1" "\0" "0" "\0" " " "\0" "x" "\0\r\0\n"s; }, "\r\n",
       false, std::nullopt, true},
      {"UTF-16 without a mark", [] { return "1\0" "0\0" ".\0" "0\0" ".\0" "0\0" ".\0" "1\0" " \0" "x\0" "\r\0\n\0"s; },
       "\r\n", false, std::nullopt, true},
      {"CR only", [] { return "127.0.0.1 localhost\r10.0.0.1 server1\r"s; }, "\r", true},
      {"CR only, added to", [] { return "127.0.0.1 localhost\r10.0.0.2 server2\r"s; }, "\r", false},
      {"CR only, unterminated", [] { return "127.0.0.1 localhost\r\r10.0.0.5 last"s; }, "\r", false},
      {"program", [] { return ProgramBytes(300 * 1024); }, "\r\n", false},
  };
  return kFiles;
}

}  // namespace rs::test
