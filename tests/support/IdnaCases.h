// Names in code page 1252 and the ASCII forms IdnToAscii gives them: the native IDNA must give
// the same as the system's, so the native tests and the backend test under Wine share one table.
#pragma once

#include <optional>
#include <string>

namespace rs::test {

struct IdnaCase {
  const char* what;
  std::string ansi;
  std::optional<std::string> ascii;  // nothing: the name has no ASCII form
};

inline const IdnaCase kIdnaCases[] = {
    {"u umlaut",
     "b\xfc"
     "cher.test",
     "xn--bcher-kva.test"},
    {"u umlaut inside",
     "m\xfc"
     "nchen.de",
     "xn--mnchen-3ya.de"},
    {"capitals, which the whole name loses",
     "B\xdc"
     "CHER.Test",
     "xn--bcher-kva.test"},
    {"several letters in one label", "b\xfc\xe9.test", "xn--b-bga0d.test"},
    {"a label of ASCII beside",
     "www.b\xfc"
     "cher.test",
     "www.xn--bcher-kva.test"},
    {"a soft hyphen, which goes",
     "a\xad"
     "b.test",
     "ab.test"},
    {"a no-break space, which becomes a space",
     "a\xa0"
     "b.test",
     "a b.test"},
    {"a byte code page 1252 leaves out: a control IDNA prohibits",
     "a\x81"
     "b.test",
     std::nullopt},
    {"a label that grows past 63 characters", std::string(60, '\xfc') + ".test", std::nullopt},
};

}  // namespace rs::test
