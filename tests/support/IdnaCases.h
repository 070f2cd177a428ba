// Names in code page 1252 and the ASCII forms IdnToAscii gives them: the native IDNA must give
// the same as the system's, so the native tests and the backend test under Wine share one table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// Names as code points with both their ASCII forms: IdnToAscii's, which maps ß, ς and the
// zero-width joiners away, and the non-transitional one, which keeps them.
struct IdnaFormsCase {
  const char* what;
  std::u32string name;
  std::optional<std::string> transitional, nonTransitional;
};

inline const IdnaFormsCase kIdnaFormsCases[] = {
    {"a sharp s", U"stra\u00DFe.test", "strasse.test", "xn--strae-oqa.test"},
    {"a sharp s among capitals", U"STRA\u00DFE.Test", "strasse.test", "xn--strae-oqa.test"},
    {"a final sigma", U"\u03B5\u03BB\u03BB\u03AC\u03C2.test", "xn--hxarsa5b.test", "xn--hxarsa0b.test"},
    {"capitals, whose sigma is no final one", U"\u0395\u039B\u039B\u0386\u03A3.test", "xn--hxarsa5b.test",
     "xn--hxarsa5b.test"},
    {"a zero-width joiner", U"a\u200Db.test", "ab.test", "xn--ab-m1t.test"},
    {"a zero-width non-joiner", U"a\u200Cb.test", "ab.test", "xn--ab-j1t.test"},
    {"one label of two with one", U"www.stra\u00DFe.test", "www.strasse.test", "www.xn--strae-oqa.test"},
    {"none of them", U"b\u00FCcher.test", "xn--bcher-kva.test", "xn--bcher-kva.test"},
    {"a final dot", U"stra\u00DFe.test.", "strasse.test.", "xn--strae-oqa.test."},
    {"no ASCII form at all", U"a\u0081\u00DF.test", std::nullopt, std::nullopt},
};

}  // namespace rs::test
