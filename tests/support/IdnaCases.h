// Names typed in UTF-8 and the ASCII forms IdnToAscii gives them: the native IDNA must give the
// same as the system's, so the native tests and the backend test under Wine share one table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rs::test {

// `text` `times` times over.
inline std::string Repeated(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

struct IdnaCase {
  const char* what;
  std::string name;
  std::optional<std::string> ascii;  // nothing: the name has no ASCII form
};

inline const IdnaCase kIdnaCases[] = {
    {"u umlaut", "bücher.test", "xn--bcher-kva.test"},
    {"u umlaut inside", "münchen.de", "xn--mnchen-3ya.de"},
    {"capitals, which the whole name loses", "BÜCHER.Test", "xn--bcher-kva.test"},
    {"a capital first", "ÄBC.test", "xn--bc-uia.test"},
    {"several letters in one label", "büé.test", "xn--b-bga0d.test"},
    {"a label of ASCII beside", "www.bücher.test", "www.xn--bcher-kva.test"},
    {"Cyrillic", "пример.рф", "xn--e1afmkfd.xn--p1ai"},
    {"Cyrillic capitals", "Ёлка.РФ", "xn--80atc1g.xn--p1ai"},
    {"kanji, hiragana and katakana", "例え.テスト", "xn--r8jz45g.xn--zckzah"},
    {"a soft hyphen, which goes",
     "a\xc2\xad"
     "b.test",
     "ab.test"},
    {"a no-break space, which becomes a space",
     "a\xc2\xa0"
     "b.test",
     "a b.test"},
    {"a C1 control, which IDNA prohibits",
     "a\xc2\x81"
     "b.test",
     std::nullopt},
    {"a byte that is not UTF-8",
     "b\xfc"
     "cher.test",
     std::nullopt},
    {"a label that grows past 63 characters", Repeated("ü", 60) + ".test", std::nullopt},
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
