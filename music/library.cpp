#include "music/library.h"

#include <QLibrary>

namespace music::detail {

std::unique_ptr<Library> Library::load(const std::vector<LibraryName> &names) {
    for (const LibraryName &name : names) {
        auto *library = new QLibrary;
        if (name.version < 0)
            library->setFileName(name.name);
        else
            library->setFileNameAndVersion(name.name, name.version);
        if (library->load()) return std::unique_ptr<Library>(new Library(library));
        delete library;
    }
    return nullptr;
}

void (*Library::function(const char *name) const)() { return m_library->resolve(name); }

} // namespace music::detail
