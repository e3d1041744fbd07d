#include "base/secret.h"

#include <sodium.h>

namespace base {

// Text the program itself holds in read-only memory (a literal) is no secret
// and cannot be written; every text that was typed lives on the heap.
void wipe(QString& text)
{
    if (!text.isEmpty() && text.data_ptr().isMutable())
        sodium_memzero(const_cast<QChar*>(text.constData()), std::size_t(text.size()) * sizeof(QChar));
    text.clear();
}

void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty() && bytes.data_ptr().isMutable())
        sodium_memzero(const_cast<char*>(bytes.constData()), std::size_t(bytes.size()));
    bytes.clear();
}

void wipe(std::string& text)
{
    if (!text.empty())
        sodium_memzero(text.data(), text.size());
    text.clear();
}

} // namespace base
