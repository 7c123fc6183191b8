#pragma once

#include <string>
#include <typeinfo>

namespace Foundation {

// The name of a class without its namespaces ("UITapGestureRecognizer" for
// UIKit::UITapGestureRecognizer); pass typeid(object) to name an object's actual class.
std::string NSStringFromClass(const std::type_info& type);

} // namespace Foundation
