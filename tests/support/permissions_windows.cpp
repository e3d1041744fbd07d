/*
 * Merges into the file's existing DACL an entry granting the Everyone group read and write,
 * keeping the entries already there, and returns false if any step fails.
 */
#include "tests/support/permissions.h"

#include <QDir>

#include <windows.h>
#include <aclapi.h>

namespace support {

bool letEveryoneWrite(const QString& path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    PACL old = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The current DACL is read first because SetEntriesInAclW merges the new entry into it; old
    // points inside descriptor, which is freed only at the end.
    if (::GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &old,
                                nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    bool done = false;
    // The world authority with the single subauthority SECURITY_WORLD_RID is the Everyone SID.
    if (::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) {
        EXPLICIT_ACCESS_W entry{};
        entry.grfAccessPermissions = GENERIC_READ | GENERIC_WRITE;
        entry.grfAccessMode = GRANT_ACCESS;
        entry.grfInheritance = NO_INHERITANCE;
        entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        entry.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
        PACL acl = nullptr;
        // SetEntriesInAclW allocates a new ACL, which goes back with LocalFree once it has been
        // written.
        if (::SetEntriesInAclW(1, &entry, old, &acl) == ERROR_SUCCESS) {
            done = ::SetNamedSecurityInfoW(const_cast<LPWSTR>(name.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                           nullptr, nullptr, acl, nullptr)
                   == ERROR_SUCCESS;
            ::LocalFree(acl);
        }
        ::FreeSid(everyone);
    }
    ::LocalFree(descriptor);
    // done is true only when the merged DACL was written to the file.
    return done;
}

} // namespace support
