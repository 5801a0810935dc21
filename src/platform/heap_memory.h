// How the process heap gets and keeps its memory: freed blocks stay for reuse, and new memory comes
// on huge pages.
#pragma once

namespace quillon {

// Blocks up to 32 MiB come from the heap, and freed memory stays with it (up to 128 MiB) rather than
// going back to the system. A page's images and records freed for the next page would otherwise be
// fresh memory again, faulted in 4 KiB at a time (four times the page faults of one thread on a
// scanned book, half as much processor time again). Set once for the process.
void KeepFreedMemoryInHeap();

// While it lives, the heap of the thread that made it (glibc gives each thread one of a few) grows
// on a huge page for the next 2 MiB: one page fault instead of one for every 4 KiB,
// which on virtual machines with shadow paging costs more than using the memory. For threads about
// to allocate a document's objects and the records of pages drawn on that thread, or the engine's
// tables. Not for the drawing threads: there the image blocks of a scanned book then took a sixth
// more page faults of 4 KiB, and the book a tenth longer. Implies KeepFreedMemoryInHeap.
class HeapOnHugePages {
  public:
    HeapOnHugePages();
    ~HeapOnHugePages();
    HeapOnHugePages(const HeapOnHugePages&) = delete;
    HeapOnHugePages& operator=(const HeapOnHugePages&) = delete;

  private:
    void* m_below = nullptr; // the heap's free memory below the huge page, kept from other blocks
};

} // namespace quillon
