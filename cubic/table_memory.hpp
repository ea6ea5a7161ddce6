// The memory of the table: one region of whole 2 MiB pages on a 2 MiB boundary, asked of the
// kernel as transparent huge pages, so that the 32 MiB of a table at m = 21 take 16 page-table
// entries and 16 first-touch faults instead of 8192 of each. Kept from graph to graph; it only
// grows. The huge pages are a hint: without them the region works the same on small pages.
#pragma once

#include <cstddef>

namespace cubic {

class TableMemory {
 public:
  TableMemory() = default;
  TableMemory(const TableMemory&) = delete;
  TableMemory& operator=(const TableMemory&) = delete;
  ~TableMemory();

  // At least `doubles` doubles on a 64-byte boundary (and a 2 MiB one), their values left as
  // they are: zero where never written, else what the last graph wrote. Throws std::bad_alloc
  // when the kernel refuses the memory.
  double* reserve(std::size_t doubles);

 private:
  void* region_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace cubic
