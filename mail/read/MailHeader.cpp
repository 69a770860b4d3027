/*
 * Reads a mail header line by line and keeps the few fields the mail reading needs. ParseLine
 * recognises a field by its prefix, notes it in m_field and passes the text to ContinueField,
 * which also gets the continuation lines, so a field may arrive in several pieces. DecodeField
 * turns encoded words and raw ISO-2022-JP into text, with decoders that remember unfinished
 * characters between pieces. The empty line ends the header and settles the body's charset;
 * further lines are ignored until Reset.
 */
#include "mail/read/MailHeader.h"

#include <array>
#include <climits>

#include "mail/read/ContentType.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  return s;
}

// The decimal number at the start (after white space and a sign); 0 without
// digits. Saturates far outside every field's range instead of overflowing.
long long Value(std::string_view s) {
  s = TrimLeft(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    // Further digits are skipped once v reaches 10^11, so v stays below 10^12.
    if (v < 100000000000LL) v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

// The Date's "search": the first occurrence, found only after the first byte.
bool DropThrough(std::string_view* s, char c) {
  const auto pos = s->find(c);
  // On failure the view is left as it was, so a date without a weekday and comma is simply read
  // from its start.
  if (pos == std::string_view::npos || pos == 0) return false;
  s->remove_prefix(pos + 1);
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of a "Q" encoded word.
std::string DecodeQWord(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_') {
      out.push_back(' ');
    } else if (s[i] == '=' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      const int v = HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]);
      // Zero bytes are dropped, so none ends up inside a field's text. An "=" without two hex
      // digits after it is kept as it stands.
      if (v != 0) out.push_back(static_cast<char>(v));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

struct Zone {
  const char* name;
  // Signed, hours times 100 plus minutes: -500 is five hours behind UT.
  int hhmm;
};
constexpr std::array<Zone, 10> kZones = {{{"UT", 0},
                                          {"GMT", 0},
                                          {"EST", -500},
                                          {"EDT", -400},
                                          {"CST", -600},
                                          {"CDT", -500},
                                          {"MST", -700},
                                          {"MDT", -600},
                                          {"PST", -800},
                                          {"PDT", -700}}};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

void CMailHeader::Reset() {
  m_base64.Reset();
  m_jis.Reset();
  m_inHeader = true;
  m_field = Field::None;
  m_from = {};
  m_to = {};
  m_subject = {};
  m_contentType.clear();
  m_date = CMailTime();
  m_base64Body = m_quotedPrintable = m_utf8Body = false;
}

std::string CMailHeader::Text(const FieldText& f) {
  if (!f.utf8.HasPending()) return f.text;
  // A character whose last bytes have not come is shown by a two-byte substitute. Only the
  // returned copy gets it, so a later continuation line can still complete the character.
  return f.text + "\x81\xAC";
}

void CMailHeader::ParseLine(std::string_view line) {
  if (!m_inHeader) return;
  if (line.empty()) {
    EndHeader();
    return;
  }
  if (line.front() == ' ' || line.front() == '\t') {
    // Just one blank is removed, so encoded words on consecutive lines become direct neighbours
    // and a character split between them can be joined.
    if (m_field != Field::None) ContinueField(line.substr(1));
    return;
  }
  struct Prefix {
    const char* text;
    Field field;
  };
  static constexpr std::array<Prefix, 6> kPrefixes = {{{"subject: ", Field::Subject},
                                                       {"from: ", Field::From},
                                                       {"to: ", Field::To},
                                                       {"Date: ", Field::Date},
                                                       {"Content-Transfer-Encoding: ", Field::Encoding},
                                                       {"Content-Type:", Field::ContentType}}};
  // Cleared first, so that the continuation lines of a field not listed here are not added to the
  // field before it.
  m_field = Field::None;
  for (const Prefix& p : kPrefixes) {
    const std::string_view prefix(p.text);
    if (!StartsWithNoCase(line, prefix)) continue;
    m_field = p.field;
    // An ISO-2022-JP mode or half a Base64 group left by the previous field would garble this one.
    // Continuation lines do not pass here and keep the state.
    m_jis.Reset();
    m_base64.Reset();
    // A field that occurs again starts afresh: a character left split by the last
    // occurrence stays incomplete.
    FieldText* f = p.field == Field::Subject ? &m_subject
                   : p.field == Field::From  ? &m_from
                   : p.field == Field::To    ? &m_to
                                             : nullptr;
    if (f) f->text += f->utf8.Flush();
    if (p.field == Field::ContentType) m_contentType.clear();
    ContinueField(line.substr(prefix.size()));
    return;
  }
}

void CMailHeader::ContinueField(std::string_view text) {
  switch (m_field) {
    case Field::Subject:
      DecodeSubject(text);
      break;
    case Field::From:
      DecodeFrom(text);
      break;
    case Field::To:
      DecodeTo(text);
      break;
    case Field::Date:
      ParseDate(text);
      break;
    case Field::Encoding:
      ParseEncoding(text);
      break;
    case Field::ContentType:
      ParseContentType(text);
      break;
    case Field::None:
      break;
  }
}

void CMailHeader::EndHeader() {
  m_inHeader = false;
  m_field = Field::None;
  // Decided only here because the charset may stand on a continuation line.
  m_utf8Body = IsUtf8Charset(ContentTypeParameter(m_contentType, "charset"));
}

void CMailHeader::AppendPlain(FieldText* field, std::string_view bytes) {
  // Must come before the flush: nothing between two encoded words means that a split UTF-8
  // character may still go on in the second.
  if (bytes.empty()) return;
  field->text += field->utf8.Flush();
  field->text.append(bytes);
}

// Scans for encoded words and escape sequences; plainStart marks the beginning of the plain text
// not yet copied, which is written as soon as something else follows or the text ends. Words in
// other charsets or encodings stay in the plain text undecoded.
void CMailHeader::DecodeField(std::string_view text, FieldText* field) {
  std::size_t i = 0;
  std::size_t plainStart = 0;
  auto flushPlain = [&](std::size_t end) { AppendPlain(field, text.substr(plainStart, end - plainStart)); };
  while (i < text.size()) {
    if (text[i] == '\x1B') {
      flushPlain(i);
      // From the first escape on, the whole rest goes to the JIS decoder, and encoded words in it
      // are not looked for.
      AppendPlain(field, m_jis.Decode(text.substr(i)));
      return;
    }
    if (text[i] == '=' && i + 1 < text.size() && text[i + 1] == '?') {
      // "=?charset?encoding?"
      const std::string_view rest = text.substr(i + 2);
      const auto q1 = rest.find('?');
      // The encoding must be a single letter between two question marks. This check also keeps
      // wordStart within the text, so the substr below cannot throw.
      if (q1 != std::string_view::npos && q1 + 2 < rest.size() && rest[q1 + 2] == '?') {
        const std::string_view charset = rest.substr(0, q1);
        const char encoding = Lower(rest[q1 + 1]);
        const bool jis = EqualsNoCase(charset, "iso-2022-jp") && encoding == 'b';
        const bool utf8 = IsUtf8Charset(charset) && (encoding == 'b' || encoding == 'q');
        if (jis || utf8) {
          flushPlain(i);
          // For "=?utf-8?B?44GC?=" at i = 0, q1 is 5 and the word starts at 10; its end is found
          // at 14 and the scan goes on at 16. Searching from wordStart matters for a Q word that
          // begins with "=", where the "?" before it would otherwise pass for the end.
          const std::size_t wordStart = i + 2 + q1 + 3;
          const auto end = text.find("?=", wordStart);
          const std::string_view word =
              text.substr(wordStart, end == std::string_view::npos ? std::string_view::npos : end - wordStart);
          if (jis) {
            AppendPlain(field, m_jis.Decode(m_base64.DecodeString(word)));
          } else {
            const std::string bytes = encoding == 'b' ? m_base64.DecodeString(word) : DecodeQWord(word);
            // Appended without a flush, unlike plain text, so that the bytes of one character may
            // be spread over two words.
            field->text += field->utf8.Decode(bytes);
          }
          i = end == std::string_view::npos ? text.size() : end + 2;
          plainStart = i;
          continue;
        }
      }
    }
    ++i;
  }
  flushPlain(text.size());
}

std::string CMailHeader::GetFromAddress() const {
  const std::string from = GetFrom();
  const auto lt = from.find('<');
  const auto gt = from.find('>');
  // The first "<" must precede the first ">"; otherwise the whole field, trimmed of blanks, is
  // taken as the address.
  if (lt != std::string::npos && gt != std::string::npos && lt < gt) return from.substr(lt + 1, gt - lt - 1);
  const auto first = from.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = from.find_last_not_of(" \t");
  return from.substr(first, last - first + 1);
}

// Consumes the text from left to right, each DropThrough moving to the next part. "Tue, 05 Mar
// 2024 23:30:00 -0500" gives day 5, month 3, year 2024, 23:30:00 and a zone of -300 minutes.
void CMailHeader::ParseDate(std::string_view s) {
  // Cannot collide with a parsed number, since Value stays within 10^12 either way.
  constexpr long long kUnset = LLONG_MIN;
  long long day = kUnset, month = kUnset, year = kUnset, hour = kUnset, minute = kUnset, second = 0;
  long long zoneMinutes = kUnset;

  DropThrough(&s, ',');
  s = TrimLeft(s);
  day = Value(s);
  if (DropThrough(&s, ' ')) {
    s = TrimLeft(s);
    for (std::size_t m = 0; m < kMonths.size(); ++m) {
      if (StartsWithNoCase(s, kMonths[m])) {
        month = static_cast<long long>(m) + 1;
        break;
      }
    }
  }
  // Steps over the three letters of the month, whether or not they were recognised.
  s.remove_prefix(s.size() < 3 ? s.size() : 3);
  s = TrimLeft(s);
  year = Value(s);
  // Two-digit years (and every year before 2000) count from 2000.
  if (year < 2000) year = 2000 + year % 100;
  if (DropThrough(&s, ' ')) {
    s = TrimLeft(s);
    hour = Value(s);
  }
  if (DropThrough(&s, ':')) minute = Value(s);
  if (DropThrough(&s, ':')) second = Value(s);
  if (DropThrough(&s, ' ')) {
    s = TrimLeft(s);
    if (s.size() >= 2 && (s.front() == '+' || s.front() == '-')) {
      const long long v = Value(s.substr(1));
      // "0530" becomes 5 * 60 + 30 = 330 minutes.
      const long long minutes = v / 100 * 60 + v % 100;
      zoneMinutes = s.front() == '+' ? minutes : -minutes;
    }
  }
  if (zoneMinutes == kUnset) {
    for (const Zone& z : kZones) {
      // The name must be all that is left of the text; with anything after it the zone counts as
      // unknown.
      if (EqualsNoCase(s, z.name)) {
        zoneMinutes = z.hhmm / 100 * 60 + z.hhmm % 100;
        break;
      }
    }
  }
  // Day and year always hold a number by now, so a missing month, hour or minute is what ends
  // here, and m_date keeps its earlier value.
  if (day == kUnset || month == kUnset || year == kUnset || hour == kUnset || minute == kUnset) return;
  // Japan time is the given time moved by nine hours less the zone's offset; an
  // unknown zone is taken as Japan time already.
  const long long shift = zoneMinutes == kUnset ? 0 : 9 * 60 - zoneMinutes;
  CMailTime t;
  // In the example above shift is 540 + 300 = 840 and the minute passed is 870, which from 23:00
  // on 5 March leads to 13:30 on 6 March. The minute can also be negative, for zones east of
  // Japan.
  if (CMailTime::FromJapanFields(year, month, day, hour, minute + shift, second, &t)) m_date = t;
}

void CMailHeader::ParseEncoding(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // The flags are only ever set here and cleared by Reset. Any other encoding leaves them alone,
  // and the body is then taken as it stands if neither is set.
  if (EqualsNoCase(text, "base64")) m_base64Body = true;
  if (EqualsNoCase(text, "quoted-printable")) m_quotedPrintable = true;
}
