#include "Foundation/Bundle.h"
#include "Foundation/ProductIdentity.h"

#include <gtest/gtest.h>

using namespace Foundation;

TEST(ProductIdentity, NamesComeFromTheMainBundlesPropertyList) {
    const JSON info = Bundle::main().infoDictionary();
    ASSERT_TRUE(info.contains("CFBundleName")) << "the build writes Info.json into the resources";
    const auto& identity = ProductIdentity::current();
    EXPECT_EQ(identity.name, info["CFBundleName"].get<std::string>());
    EXPECT_EQ(identity.identifier, info["CFBundleIdentifier"].get<std::string>());
    EXPECT_EQ(identity.name, "Velmora Pro");
    EXPECT_EQ(identity.busElement(), "velmora_pro");
}

TEST(ProductIdentity, BusElementsKeepOnlyWhatDBusAllows) {
    struct Case {
        const char* identifier;
        const char* element;
    };
    for (const Case c : {Case{"velmora-pro", "velmora_pro"}, Case{"a.b c", "a_b_c"},
                         Case{"9lives", "_9lives"}, Case{"", "_"}}) {
        EXPECT_EQ((ProductIdentity{"", c.identifier}.busElement()), c.element) << c.identifier;
    }
}
