#pragma once
// The framework's typed pointer list in its owning use: a list of records that it
// deletes when it is emptied or destroyed. Records go in as unique_ptr and are
// reached as references, in the order they were appended.
#include <cstddef>
#include <deque>
#include <iterator>
#include <memory>

template <class T>
class COwningList {
 public:
  COwningList() = default;
  virtual ~COwningList() = default;
  COwningList(const COwningList&) = delete;
  COwningList& operator=(const COwningList&) = delete;

  T& AddTail(std::unique_ptr<T> item) {
    m_items.push_back(std::move(item));
    return *m_items.back();
  }
  // Takes the first record out of the list; the caller owns it (nullptr when empty).
  std::unique_ptr<T> RemoveHead() {
    if (m_items.empty()) return nullptr;
    std::unique_ptr<T> head = std::move(m_items.front());
    m_items.pop_front();
    return head;
  }
  void RemoveAll() { m_items.clear(); }

  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  T& GetAt(int index) const { return *m_items.at(static_cast<std::size_t>(index)); }
  T& GetHead() const { return *m_items.front(); }
  T& GetTail() const { return *m_items.back(); }

  // Iteration over the records (references, not pointers).
  class const_iterator {
   public:
    using Inner = typename std::deque<std::unique_ptr<T>>::const_iterator;
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;
    const_iterator() = default;
    explicit const_iterator(Inner it) : m_it(it) {}
    T& operator*() const { return **m_it; }
    T* operator->() const { return m_it->get(); }
    const_iterator& operator++() {
      ++m_it;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++m_it;
      return old;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    Inner m_it;
  };
  const_iterator begin() const { return const_iterator(m_items.begin()); }
  const_iterator end() const { return const_iterator(m_items.end()); }

 private:
  std::deque<std::unique_ptr<T>> m_items;
};
