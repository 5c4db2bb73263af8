/*
 * Checks MatchesWildcard, which tests a whole text against a pattern of *, ?, # and bracketed
 * lists, with case counted or ignored. One table gives text, pattern and the result expected in
 * each case mode, and one test runs all its rows in both modes. A second test sets a long text
 * against patterns with many stars, where the way a matcher goes back after a failed attempt
 * decides how long the answer takes.
 */
#include "support/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace wisket {
namespace {

// One row serves both modes, so a row with two different results shows the effect of case alone. A
// negated list turns it round: A against [!abc] matches with case counted and fails with case
// ignored.
struct Case {
  const wchar_t* text;
  const wchar_t* pattern;
  bool sensitive;  // expected result, case-sensitive form
  bool ignore;     // expected result, case-insensitive form
  const char* why;
};

// A range is judged by the character codes as written, before case plays a part. [a-Z] runs from
// 61 down to 5A and is empty in both modes. [Z-a] runs from 5A to 61 and holds _ at 5F; ignoring
// case lets z in through Z and A through a, but not m. In [0-35-9] the ranges are 0-3 and 5-9, so
// 4 is outside. A list ends at its first closing bracket, so [a]] means an a and then a literal
// bracket.
const Case kCases[] = {
    // Literals and the whole-text rule.
    {L"abc", L"abc", true, true, "identical"},
    {L"abc", L"ABC", false, true, "case differs"},
    {L"abcd", L"abc", false, false, "text longer than the pattern"},
    {L"ab", L"abc", false, false, "text shorter than the pattern"},
    {L"", L"", true, true, "empty against empty"},
    {L"a", L"", false, false, "empty pattern takes only the empty text"},
    {L"", L"a", false, false, "empty text against a literal"},
    // Stars.
    {L"", L"*", true, true, "star takes the empty text"},
    {L"", L"***", true, true, "a run of stars takes the empty text"},
    {L"anything", L"*", true, true, "star takes any text"},
    {L"www.example.com", L"www.*", true, true, "prefix"},
    {L"WWW.example.com", L"www.*", false, true, "prefix, case differs"},
    {L"www.", L"www.*", true, true, "star at the end takes nothing"},
    {L"www", L"www.*", false, false, "literal before the star missing"},
    {L"README", L"*.*", false, false, "the dot is an ordinary character"},
    {L"a.b.c", L"*.*", true, true, "several dots"},
    {L"http://images.example.com/a.gif", L"http://*.example.com*", true, true, "root pattern"},
    {L"http://example.com/c.gif", L"http://*.example.com*", false, false, "needs a dot"},
    {L"https://images.example.com/", L"http://*.example.com*", false, false, "prefix at start"},
    {L"http://IMAGES.EXAMPLE.COM/", L"http://*.example.com*", false, true, "root, case"},
    {L"mississippi", L"*sip*", true, true, "backtrack to the last star"},
    {L"mississippi", L"m*iss*ppi", true, true, "two stars"},
    {L"mississippi", L"m*iss*ppx", false, false, "two stars, last literal wrong"},
    {L"aaab", L"*a*b", true, true, "star then repeated letter"},
    {L"abcabd", L"*abd", true, true, "retry past a false start"},
    // "?" and "#".
    {L"a", L"?", true, true, "question mark takes one character"},
    {L"", L"?", false, false, "question mark needs a character"},
    {L"ab", L"?", false, false, "question mark takes only one"},
    {L".ne.jp", L".ne.??", true, true, "organisation pattern"},
    {L"le.com", L".ne.??", false, false, "organisation pattern, no match"},
    {L"7", L"#", true, true, "digit"},
    {L"x", L"#", false, false, "not a digit"},
    {L"\x0663", L"#", false, false, "only decimal digits 0-9"},
    {L"v10", L"v##", true, true, "two digits"},
    {L"file9.url", L"*#.url", true, true, "digit after a star"},
    // Bracketed lists.
    {L"b", L"[abc]", true, true, "one of the list"},
    {L"d", L"[abc]", false, false, "not in the list"},
    {L"B", L"[abc]", false, true, "list, case differs"},
    {L"m", L"[a-z]", true, true, "range"},
    {L"M", L"[a-z]", false, true, "range, capital letter"},
    {L"q", L"[A-Z]", false, true, "capital range, small letter"},
    {L"_", L"[A-z]", true, true, "range as written holds punctuation between the cases"},
    {L"5", L"[0-35-9]", true, true, "two ranges"},
    {L"4", L"[0-35-9]", false, false, "between two ranges"},
    {L"m", L"[z-a]", false, false, "reversed range holds nothing"},
    {L"m", L"[a-Z]", false, false, "reversed as written holds nothing, whatever case folds to"},
    {L"A", L"[a-Z]", false, false, "reversed as written, an end letter in the other case"},
    {L"z", L"[Z-a]", false, true, "[Z-a] holds Z and a: z and A count with case ignored"},
    {L"A", L"[Z-a]", false, true, "[Z-a], the other end"},
    {L"m", L"[Z-a]", false, false, "[Z-a] holds no letter between its ends"},
    {L"_", L"[Z-a]", true, true, "[Z-a] holds the punctuation between"},
    {L"\x00E9", L"[\x00C0-\x00DE]", false, true, "a range of Latin-1 capitals, small letter"},
    {L"\x00C9", L"[\x00E0-\x00FE]", false, true, "a range of Latin-1 small letters, capital"},
    {L"\x03C9", L"[\x0391-\x03A9]", false, true, "Greek range"},
    {L"\x0416", L"[\x0430-\x044F]", false, true, "Cyrillic range"},
    {L"\xFF41", L"[\xFF21-\xFF3A]", false, true, "full-width range"},
    {L"\x0142", L"[\x0141]", false, true, "a one-letter list, Latin Extended-A"},
    {L"\x00FF", L"[\x0178-\x0179]", false, true, "Y with diaeresis pairs across blocks"},
    {L"d", L"[!abc]", true, true, "negated list"},
    {L"a", L"[!abc]", false, false, "negated list, listed character"},
    {L"A", L"[!abc]", true, false, "negated list, case differs"},
    {L"-", L"[-a]", true, true, "hyphen at the start is literal"},
    {L"-", L"[a-]", true, true, "hyphen at the end is literal"},
    {L"b", L"[a-]", false, false, "hyphen at the end makes no range"},
    {L"-", L"[!-]", false, false, "negated literal hyphen"},
    {L"x", L"[]", false, false, "empty list matches nothing"},
    {L"", L"[]", false, false, "empty list needs a character"},
    {L"x", L"[!]", true, true, "negated empty list matches any one"},
    {L"*", L"[*]", true, true, "star inside a list is literal"},
    {L"?", L"[?]", true, true, "question mark inside a list is literal"},
    {L"x", L"[?]", false, false, "question mark inside a list is no wildcard"},
    {L"#", L"[#]", true, true, "hash inside a list is literal"},
    {L"[", L"[[]", true, true, "opening bracket inside a list"},
    {L"a]", L"[a]]", true, true, "a closing bracket after the list is literal"},
    {L"[ab", L"[ab", true, true, "unclosed bracket is literal"},
    {L"a", L"[ab", false, false, "unclosed bracket does not open a list"},
    {L"www.exa[mple.com", L"www.exa[mple.com", true, true, "unclosed bracket in a host"},
    {L"images.exa[mple.com", L"*.exa[mple.com*", true, true, "unclosed bracket after a star"},
    {L"x.gif", L"*.[gj][ip][fg]", true, true, "lists after a star"},
    {L"x.jpg", L"*.[gj][ip][fg]", true, true, "lists after a star, other letters"},
    {L"x.png", L"*.[gj][ip][fg]", false, false, "lists after a star, no match"},
    {L"ab1.", L"*[0-9].", true, true, "list after a star, backtracking"},
    // Case folding beyond ASCII.
    {L"\x00C9t\x00C9", L"\x00E9t\x00E9", false, true, "Latin-1 letters fold"},
    {L"\x00D7", L"\x00F7", false, false, "multiplication and division signs are no letters"},
    {L"\x0160", L"\x0161", false, true, "Latin Extended-A pair"},
    {L"\x0141", L"\x0142", false, true, "Latin Extended-A odd capital"},
    {L"\x0178", L"\x00FF", false, true, "Y with diaeresis"},
    {L"\x0391\x03A9", L"\x03B1\x03C9", false, true, "Greek"},
    {L"\x0416\x0401", L"\x0436\x0451", false, true, "Cyrillic"},
    {L"\xFF21", L"\xFF41", false, true, "full-width letters"},
    {L"\x65E5", L"\x65E5", true, true, "ideograph stands for itself"},
};

TEST(WildcardTest, MatchesTheTableInBothForms) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.why));
    EXPECT_EQ(MatchesWildcard(c.text, c.pattern, CaseMode::Sensitive), c.sensitive);
    EXPECT_EQ(MatchesWildcard(c.text, c.pattern, CaseMode::Ignore), c.ignore);
  }
}

// These would take exponential time in a matcher that tries every split of the text between
// stars, and deep recursion in one that recurses per star.
TEST(WildcardTest, LongTextsAgainstManyStarsFinishAtOnce) {
  // The text holds nothing but the letter a, so neither b nor # can match, and a failing pattern
  // is refused only after its star has tried the whole text.
  const std::wstring text(100000, L'a');
  std::wstring stars(50, L'*');
  EXPECT_TRUE(MatchesWildcard(text, stars, CaseMode::Sensitive));
  // A matcher may look for b at each of the 100000 places. Doing that once is quick; doing it anew
  // for each of the 50 stars, at each split, is not.
  EXPECT_FALSE(MatchesWildcard(text, stars + L"b", CaseMode::Ignore));

  std::wstring spread;
  for (int i = 0; i < 50; ++i) spread += L"*a";
  // The pattern must end on the text's last letter. If each star takes as little as it can, the
  // final a of the pattern lands on letter 50, and the last star has to grow until it reaches
  // letter 100000.
  EXPECT_TRUE(MatchesWildcard(text, spread, CaseMode::Sensitive));
  // After 50 stars have each found an a, *b finds nothing. Going back to an earlier star cannot
  // help, since it would only leave less text for the later ones, so remembering the last star's
  // place is enough.
  EXPECT_FALSE(MatchesWildcard(text, spread + L"*b", CaseMode::Sensitive));

  std::wstring lists;
  for (int i = 0; i < 50; ++i) lists += L"*[a-c]?#";
  // An a fits [a-c] and ?, but # wants a digit, so the first group fails from each start and the
  // other 49 never come into play. With each start tried once that is about three tests per place,
  // some 300000 in all.
  EXPECT_FALSE(MatchesWildcard(text, lists, CaseMode::Ignore));
}

}  // namespace
}  // namespace wisket
