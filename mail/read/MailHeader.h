#pragma once
// The top-level header of one stored mail, fed line by line (without CR LF) until
// the empty line that ends it. Subject, From and To are decoded into CP932:
// "=?iso-2022-jp?b?...?=" words and raw ISO-2022-JP through the ISO-2022-JP
// decoder, "=?utf-8?b?...?=" and "=?utf-8?q?...?=" words converted from UTF-8 (a
// character CP932 lacks becomes "〓"); every other byte stays as it is. The Date is
// read into a calendar time shown in Japan time. The transfer encoding and a UTF-8
// charset of the body are noted. The headers of a multipart body's parts are body
// text to this object (CMultipartText reads them, each with a header object of
// its own).
#include <string>
#include <string_view>

#include "mail/read/Base64Decoder.h"
#include "mail/read/JisDecoder.h"
#include "mail/read/MailTime.h"
#include "mail/read/Utf8Decoder.h"

class CMailHeader {
 public:
  CMailHeader() { Reset(); }
  virtual ~CMailHeader() = default;

  void Reset();
  void ParseLine(std::string_view line);

  bool IsInHeader() const { return m_inHeader; }
  bool IsQuotedPrintable() const { return m_quotedPrintable; }
  bool IsBase64() const { return m_base64Body; }
  // The top-level Content-Type declares charset UTF-8 (known once the header ended).
  bool IsUtf8Body() const { return m_utf8Body; }
  // The value of the Content-Type field, continuation lines appended.
  const std::string& GetContentType() const { return m_contentType; }

  std::string GetSubject() const { return Text(m_subject); }
  std::string GetFrom() const { return Text(m_from); }
  std::string GetTo() const { return Text(m_to); }
  CMailTime GetDate() const { return m_date; }
  // The text between the first "<" and the first ">" of From when "<" comes first,
  // else the whole From without blanks and tabs at its ends.
  std::string GetFromAddress() const;

  // Field operations: the rest of a line after the field's name, or a continuation
  // line without its first byte.
  void DecodeSubject(std::string_view text) { DecodeField(text, &m_subject); }
  void DecodeFrom(std::string_view text) { DecodeField(text, &m_from); }
  void DecodeTo(std::string_view text) { DecodeField(text, &m_to); }
  void ParseDate(std::string_view text);
  void ParseEncoding(std::string_view text);
  void ParseContentType(std::string_view text) { m_contentType.append(text); }

 private:
  enum class Field { None, Subject, From, To, Date, Encoding, ContentType };

  // A decoded field and the UTF-8 character an encoded word may have left split
  // for the next word.
  struct FieldText {
    std::string text;
    CUtf8Decoder utf8;
  };
  static std::string Text(const FieldText& f);
  void DecodeField(std::string_view text, FieldText* field);
  static void AppendPlain(FieldText* field, std::string_view bytes);
  void ContinueField(std::string_view text);
  void EndHeader();

  CBase64Decoder m_base64;
  CJisDecoder m_jis;
  bool m_inHeader = true;
  Field m_field = Field::None;
  FieldText m_from, m_to, m_subject;
  std::string m_contentType;
  CMailTime m_date;
  bool m_base64Body = false;
  bool m_quotedPrintable = false;
  bool m_utf8Body = false;
};
