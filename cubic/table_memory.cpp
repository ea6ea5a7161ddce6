// The table's memory on huge pages; see table_memory.hpp.
#include "cubic/table_memory.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace cubic {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

std::size_t whole_pages(std::size_t bytes) {
  return (bytes + huge_page - 1) / huge_page * huge_page;
}

}  // namespace

TableMemory::~TableMemory() {
  if (region_ != nullptr) munmap(region_, bytes_);
}

double* TableMemory::reserve(std::size_t doubles) {
  const std::size_t bytes = whole_pages(doubles * sizeof(double));
  if (bytes <= bytes_) return static_cast<double*>(region_);
  if (region_ != nullptr) munmap(region_, bytes_);
  region_ = nullptr;
  bytes_ = 0;
  // One huge page more than needed, so that a 2 MiB boundary lies within the first one; the
  // parts before it and after the region are given back.
  void* const mapped =
      mmap(nullptr, bytes + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + huge_page - 1) / huge_page * huge_page;
  if (aligned > start) munmap(mapped, aligned - start);
  const std::size_t tail = huge_page - (aligned - start);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  region_ = reinterpret_cast<void*>(aligned);
  bytes_ = bytes;
  madvise(region_, bytes_, MADV_HUGEPAGE);  // a hint; refused on kernels without huge pages
  return static_cast<double*>(region_);
}

}  // namespace cubic
