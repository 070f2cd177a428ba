// The one splitter that the line store, the merge and Add's scan all rest on, against the model
// of how a hosts file splits; and the count the index guesses its size from.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hosts/lines/LineSplit.h"
#include "support/Lines.h"

namespace rs {
namespace {

using hosts::CountEndsByWords;

test::ModelEnd AsModel(hosts::LineEnd end) {
  switch (end) {
    case hosts::LineEnd::CrLf: return test::ModelEnd::CrLf;
    case hosts::LineEnd::Lf: return test::ModelEnd::Lf;
    case hosts::LineEnd::Cr: return test::ModelEnd::Cr;
    case hosts::LineEnd::None: break;
  }
  return test::ModelEnd::None;
}

void ExpectModel(const std::string& text) {
  std::vector<test::ModelLine> split;
  const char* const begin = text.data();
  hosts::SplitLines(begin, begin + text.size(), [&](const char* start, const char* stop, hosts::LineEnd end) {
    split.push_back({std::string(start, stop), AsModel(end), static_cast<std::size_t>(stop - begin)});
  });
  const auto model = test::ModelLines(text);
  ASSERT_EQ(split.size(), model.size()) << testing::PrintToString(text);
  for (std::size_t i = 0; i < model.size(); ++i) {
    EXPECT_EQ(split[i].text, model[i].text) << testing::PrintToString(text) << " line " << i;
    EXPECT_EQ(split[i].end, model[i].end) << testing::PrintToString(text) << " line " << i;
  }
  EXPECT_EQ(hosts::CountLines(text), model.size()) << testing::PrintToString(text);
  // The count without SSE2, as the 32-bit build takes it, with the rest a byte at a time.
  const char* p = text.data();
  const char* const end = p + text.size();
  std::size_t words = CountEndsByWords(p, end);
  for (; p < end; ++p)
    if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) ++words;
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++words;
  EXPECT_EQ(words, model.size()) << testing::PrintToString(text);
  // Counted piece by piece, as the index guesses its size from samples: never fewer than there are.
  for (const std::size_t chunk : {1, 7, 16, 17}) {
    std::size_t counted = 0;
    for (std::size_t at = 0; at < text.size(); at += chunk)
      counted += hosts::CountLines(std::string_view(text).substr(at, chunk));
    EXPECT_GE(counted, model.size()) << testing::PrintToString(text) << " in chunks of " << chunk;
  }
}

TEST(LineSplit, SplitsAndCountsAsTheModel) {
  // Line ends on each side of the sixteen-byte blocks, and a CR LF across one.
  const std::string texts[] = {
      "", "\r", "\n", "\r\n", "\n\r", "\r\r\n\n", "a", "a\r", "a\r\n", "ab\r\ncd\ref\ngh",
      std::string(15, 'x') + "\r\n" + std::string(14, 'y') + "\r\r\n",
      std::string(16, 'x') + "\n" + std::string(31, 'y') + "\r",
      std::string(47, '\r'), std::string(47, '\n'), std::string(33, 'z'),
  };
  for (const auto& text : texts) ExpectModel(text);
  std::mt19937 rng(28);
  const char alphabet[] = {'a', ' ', '\r', '\r', '\n', '\n', '\0', '\xff'};
  for (int round = 0; round < 2000; ++round) {
    std::string text(rng() % 120, ' ');
    for (auto& c : text) c = alphabet[rng() % sizeof alphabet];
    ExpectModel(text);
  }
}

}  // namespace
}  // namespace rs
