#pragma once

namespace UIKit { class UIViewController; }

// Presents the export choices over the main screen.
void showExportMenu(UIKit::UIViewController& presenter);
