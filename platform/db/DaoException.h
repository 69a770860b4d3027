#pragma once
// The error of a database operation: the engine's own text (CP932) and its result
// code, or one of the layer's codes for what the engine does not report itself.
#include <exception>
#include <string>

class CDaoException : public std::exception {
 public:
  // Codes of the layer (the engine's codes are positive).
  static constexpr int kNoCurrentRecord = -1;  // read or edit without a current row
  static constexpr int kItemNotFound = -2;     // a field name the recordset does not have

  CDaoException(int code, std::string text);
  explicit CDaoException(int layerCode);  // with the layer's text for the code

  int GetErrorCode() const { return m_code; }
  // The text for the user, CP932.
  const std::string& GetErrorMessage() const { return m_text; }
  const char* what() const noexcept override { return m_text.c_str(); }

 private:
  int m_code;
  std::string m_text;
};
