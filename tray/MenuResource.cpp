/*
 * Turns a text resource into a Qt menu: LoadMenuResource fetches the bytes, ParseMenu reads them
 * line by line into a tree of items, and BuildMenu makes a QMenu from one popup of that tree. Each
 * command's ID travels in its action's data.
 */
#include "tray/MenuResource.h"

#include <sstream>

#include "platform/Resources.h"

namespace {

std::string Trimmed(const std::string& line) {
  std::size_t b = line.find_first_not_of(" \t");
  std::size_t e = line.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : line.substr(b, e - b + 1);
}

void AddItems(QMenu* menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    switch (item.kind) {
      case MenuItem::Separator:
        menu->addSeparator();
        break;
      case MenuItem::Popup:
        AddItems(menu->addMenu(item.text), item.items);
        break;
      case MenuItem::Command:
        menu->addAction(item.text)->setData(item.id);
        break;
    }
  }
}

}  // namespace

std::vector<MenuItem> ParseMenu(const std::string& utf8Text) {
  std::vector<MenuItem> top;
  // The popups still open, innermost last. The pointers lead into the item vectors themselves and
  // stay valid because only the innermost list grows; a parent gets new items only after its child
  // is popped.
  std::vector<std::vector<MenuItem>*> open{&top};
  std::istringstream in(utf8Text);
  for (std::string raw; std::getline(in, raw);) {
    const std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line == "end") {
      // The top list is never popped, so a surplus end does nothing.
      if (open.size() > 1) open.pop_back();
      continue;
    }
    MenuItem item;
    if (line == "-") {
      item.kind = MenuItem::Separator;
      open.back()->push_back(item);
      continue;
    }
    const std::size_t tab = line.find('\t');
    // A command with nothing after its tab is dropped here too, as trimming has removed the tab.
    if (tab == std::string::npos) continue;
    const std::string head = line.substr(0, tab);
    item.text = QString::fromUtf8(Trimmed(line.substr(tab + 1)));
    if (head == "popup") {
      item.kind = MenuItem::Popup;
      open.back()->push_back(item);
      open.push_back(&open.back()->back().items);
    } else {
      try {
        item.id = std::stoi(head);
      } catch (const std::exception&) {
        continue;
      }
      open.back()->push_back(item);
    }
  }
  return top;
}

std::vector<MenuItem> LoadMenuResource(unsigned id) {
  auto bytes = FindResource("MENU", id);
  // A missing resource gives the same empty list as a menu without items.
  if (!bytes) return {};
  return ParseMenu(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::unique_ptr<QMenu> BuildMenu(const MenuItem& popup) {
  auto menu = std::make_unique<QMenu>(popup.text);
  AddItems(menu.get(), popup.items);
  return menu;
}
