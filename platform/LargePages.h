// Large blocks of memory a table fills at once: the cells of a long column, the bytes of a
// file read whole. Touching fresh memory page by page costs the system a fault for every
// 4 KiB, thousands for a large table; where the system has larger pages, such a block asks
// for them before it is first written.
#pragma once

#include <cstddef>

// Asks the system to back the pages that lie wholly within the block with large pages where
// it can; blocks smaller than a large page are left as they are. The block's contents and
// addresses do not change. The advice stays with those pages: memory there that is freed and
// handed out again keeps it.
void AdviseLargePages(void* block, std::size_t bytes);
