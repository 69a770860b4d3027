#pragma once
// Menus kept among the program's resources (type "MENU"), as text:
//   popup <TAB> text   ... end     a submenu
//   <id> <TAB> text                a command
//   -                              a separator
// blank lines and lines starting with "#" are skipped; leading blanks and tabs only
// make the nesting readable.
#include <QMenu>

#include <memory>
#include <string>
#include <vector>

struct MenuItem {
  enum Kind { Command, Separator, Popup };
  Kind kind = Command;
  int id = 0;
  QString text;
  std::vector<MenuItem> items;  // of a popup
};

// The top-level items of menu `id`; empty when there is none or it cannot be read.
std::vector<MenuItem> LoadMenuResource(unsigned id);
std::vector<MenuItem> ParseMenu(const std::string& utf8Text);

// A Qt menu of a popup's items; each command's action carries its id as data.
std::unique_ptr<QMenu> BuildMenu(const MenuItem& popup);
