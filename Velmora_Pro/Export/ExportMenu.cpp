#include "Velmora_Pro/Export/ExportMenu.h"

#include "Foundation/Log.h"

void showExportMenu(UIKit::UIViewController&) {
    // The export flow is not part of this build yet.
    Foundation::NSLog("Export menu requested");
}
