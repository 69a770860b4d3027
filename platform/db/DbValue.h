#pragma once
// A value bound to a parameter of a statement. Values are always bound, never
// formatted into the SQL text. Text is CP932 (the layer stores UTF-8, what CP932
// lacks as the real characters its stand-ins name, Cp932.h); booleans
// are bound as 0 or 1 (DbValue::Bool), never as text.
#include <cstdint>
#include <string>
#include <variant>

class DbValue {
 public:
  DbValue() = default;  // NULL
  DbValue(int v) : m_value(static_cast<std::int64_t>(v)) {}
  DbValue(long v) : m_value(static_cast<std::int64_t>(v)) {}
  DbValue(long long v) : m_value(static_cast<std::int64_t>(v)) {}
  DbValue(std::string cp932Text) : m_value(std::move(cp932Text)) {}
  DbValue(const char* cp932Text) : m_value(std::string(cp932Text)) {}
  DbValue(bool) = delete;  // say DbValue::Bool(flag): a BOOL of any nonzero value is 1
  static DbValue Bool(long long flag) { return DbValue(flag != 0 ? 1 : 0); }

  bool IsNull() const { return std::holds_alternative<std::monostate>(m_value); }
  bool IsInteger() const { return std::holds_alternative<std::int64_t>(m_value); }
  std::int64_t Integer() const { return std::get<std::int64_t>(m_value); }
  const std::string& Text() const { return std::get<std::string>(m_value); }

 private:
  std::variant<std::monostate, std::int64_t, std::string> m_value;
};
