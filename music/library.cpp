/*
 * Loads a library at run time by trying names in order, and hands out its functions by name.
 */
#include "music/library.h"

#include <QLibrary>

#include <utility>

namespace music::detail {

Library::Library(std::unique_ptr<QLibrary> library) : m_library(std::move(library)) {}

Library::~Library() = default; // leaves the library loaded

std::unique_ptr<Library> Library::load(const std::vector<LibraryName> &names) {
    for (const LibraryName &name : names) {
        auto library = std::make_unique<QLibrary>();
        // A negative version means the name is used as given, with no version added.
        if (name.version < 0)
            library->setFileName(name.name);
        else
            library->setFileNameAndVersion(name.name, name.version);
        // The first name that loads wins; the rest are never tried.
        if (library->load()) return std::unique_ptr<Library>(new Library(std::move(library)));
    }
    return nullptr;
}

void (*Library::function(const char *name) const)() { return m_library->resolve(name); }

} // namespace music::detail
