/*
 * Builds the message a database exception carries. Engine failures get a Japanese sentence chosen
 * by result code, with the engine's own text on the next line; the layer's own codes map straight
 * to a fixed sentence.
 */
#include "platform/db/DaoException.h"

#include <sqlite3.h>

#include "platform/Cp932.h"

namespace {

std::string LayerText(int code) {
  switch (code) {
    case CDaoException::kNoCurrentRecord:
      return CP932("対象のレコードがありません。");
    case CDaoException::kItemNotFound:
      return CP932("指定されたフィールドがありません。");
    default:
      return CP932("データベースのエラーです。");
  }
}

// What the user is told about the engine's common failures; the engine's own text
// follows it for the details.
std::string EngineFailureText(int code) {
  // Connections report extended codes, whose low byte is the primary one: 517
  // (SQLITE_BUSY_SNAPSHOT) & 0xFF gives 5, SQLITE_BUSY.
  switch (code & 0xFF) {
    case SQLITE_CANTOPEN:
      return CP932("データベースのファイルを開けません。");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return CP932("データベースは他の処理が使用中のため、使えません。しばらくしてからやり直してください。");
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return CP932("データベースは読み取り専用のため、書き込めません。");
    case SQLITE_FULL:
      return CP932("ディスクがいっぱいのため、データベースに書き込めません。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return CP932("データベースのファイルが壊れています。");
    case SQLITE_CONSTRAINT:
      return CP932("データベースの制約に反するため、書き込めません。");
    case SQLITE_IOERR:
      return CP932("データベースのファイルの読み書きに失敗しました。");
    default:
      return CP932("データベースのエラーです。");
  }
}

}  // namespace

// A negative code keeps the given text unchanged, as the engine's result codes are not negative.
CDaoException::CDaoException(int code, std::string text)
    : m_code(code), m_text(code < 0 ? std::move(text) : EngineFailureText(code) + "\n" + text) {}

CDaoException::CDaoException(int layerCode) : m_code(layerCode), m_text(LayerText(layerCode)) {}
