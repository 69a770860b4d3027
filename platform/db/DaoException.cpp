#include "platform/db/DaoException.h"

#include "platform/Cp932.h"

namespace {
std::string LayerText(int code) {
  switch (code) {
    case CDaoException::kNoCurrentRecord: return CP932("対象のレコードがありません。");
    case CDaoException::kItemNotFound: return CP932("指定されたフィールドがありません。");
    default: return CP932("データベースのエラーです。");
  }
}
}  // namespace

CDaoException::CDaoException(int code, std::string text) : m_code(code), m_text(std::move(text)) {}

CDaoException::CDaoException(int layerCode) : m_code(layerCode), m_text(LayerText(layerCode)) {}
