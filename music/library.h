#pragma once

// Libraries the sound engine loads at run time rather than links: the
// synthesizer's and the sound server's client's. Linked, they and the dozens
// of libraries they need would be mapped and relocated before main() runs,
// on the way to the first frame; loaded, a machine without them simply
// plays no music.
//
// Each user keeps a table of the functions it calls, declared and resolved
// with the two macros below from one list of names:
//
//   #define FUNCTIONS(X) X(new_fluid_settings) X(delete_fluid_settings)
//   struct Api {
//       FUNCTIONS(TANABRILLA_LIBRARY_FUNCTION)
//       bool resolve(const music::detail::Library &l) {
//           bool complete = true;
//           FUNCTIONS(TANABRILLA_LIBRARY_RESOLVE)
//           return complete;
//       }
//   };

#include <QString>

#include <memory>
#include <vector>

class QLibrary;

namespace music::detail {

// A name the loader may find a library under, with the version of its
// binary interface, or none (-1) where the name carries it already.
struct LibraryName {
    QString name;
    int version = -1;
};

class Library {
public:
    // The first of `names` that loads; nothing if none does. A library once
    // loaded stays so until the process ends, even past this object (Qt
    // unloads only when asked): the engine's threads may still call into it
    // while the process exits.
    static std::unique_ptr<Library> load(const std::vector<LibraryName> &names);
    ~Library();

    // The function of that name; null if the library has none.
    void (*function(const char *name) const)();

private:
    explicit Library(std::unique_ptr<QLibrary> library);
    std::unique_ptr<QLibrary> m_library;
};

} // namespace music::detail

#define TANABRILLA_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
#define TANABRILLA_LIBRARY_RESOLVE(name)                                                           \
    name = reinterpret_cast<decltype(name)>(library.function(#name));                              \
    complete = complete && name;
