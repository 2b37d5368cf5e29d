// Room for the solver's large arrays of rays and edges, taken from the system
// a chunk at a time and given back to it when freed. The tool keeps freed heap
// memory for its next steps (cli/main.cpp), so chunks freed there still
// counted to the process's memory: the records freed while the answer is
// copied out were held beside it (rand01-12x64-V: 38 MB records and 34 MB
// answer), and the heap freed by the edges of the run lay between.
#ifndef VORLITH_SOLVER_MAPPED_ROOM_HPP
#define VORLITH_SOLVER_MAPPED_ROOM_HPP

#include <cstddef>
#include <cstring>
#include <new>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define VORLITH_MAPPED_ROOM 1
#endif

namespace vorlith::detail {

/// `bytes` (at least 1) of zeroed room on pages of its own; throws
/// std::bad_alloc when the system has none.
inline void* map_room(std::size_t bytes)
{
#ifdef VORLITH_MAPPED_ROOM
    void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED)
        throw std::bad_alloc();
    return room;
#else
    // The callers count on zeroed room, as the system maps it.
    return std::memset(::operator new(bytes), 0, bytes);
#endif
}

/// Gives back room of map_room(bytes).
inline void unmap_room(void* room, std::size_t bytes) noexcept
{
#ifdef VORLITH_MAPPED_ROOM
    ::munmap(room, bytes);
#else
    static_cast<void>(bytes);
    ::operator delete(room);
#endif
}

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_MAPPED_ROOM_HPP
