// Which public key downloaded upgrades must be signed with. Only the twin the Wine suite builds
// (QB_UPGRADE_TEST_KEY) trusts the test key pair, whose private half is public.
#include "messenger/win/upgrade_fetch.h"

#ifdef QB_UPGRADE_TEST_KEY
#include "tests/unit/data/signature/test_public_key.h"
std::string_view UpgradePublicKey() { return kTestPublicKey; }
#else
#include "common/release_key.h"
std::string_view UpgradePublicKey() { return kReleasePublicKey; }
#endif
