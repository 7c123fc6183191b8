#include "UIKit/Qt/NativeFileDialog.h"

#include "Foundation/DispatchQueue.h"
#include "UIKit/Pickers/FileDialogSize.h"
#include "UIKit/Qt/QtBridge.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QStringList>

#include <filesystem>

namespace UIKit {

void FileDialogs::show(const FileDialogRequest& request, std::function<void(FileDialogAnswer)> completion) {
    QtBridge::ensureApplication();
    // A folder that is not there would leave the dialog in the process's working folder.
    std::error_code error;
    const QString folder = std::filesystem::is_directory(request.folder, error)
                               ? QtBridge::string(request.folder.string())
                               : QDir::homePath();
    auto* dialog = new QFileDialog(nullptr, QtBridge::string(request.title), folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // On the screen of the window in front, at a size its columns read at.
    const QWidget* front = QApplication::activeWindow();
    if (const QScreen* screen = front ? front->screen() : QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        const CGSize size = fileDialogSize({CGFloat(free.width()), CGFloat(free.height())});
        dialog->resize(int(size.width), int(size.height));
    }
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    switch (request.mode) {
    case FileDialogRequest::Mode::openFiles:
        dialog->setFileMode(request.allowsMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        break;
    case FileDialogRequest::Mode::openFolder:
    case FileDialogRequest::Mode::chooseSaveFolder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (const auto filters = fileDialogNameFilters(request.patterns); !filters.empty()) {
        QStringList names;
        for (const auto& filter : filters)
            names << QtBridge::string(filter);
        dialog->setNameFilters(names);
    }
    auto done = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [completion, done](const QStringList& files) {
                         *done = true;
                         FileDialogAnswer paths;
                         for (const auto& f : files)
                             paths.emplace_back(f.toStdString());
                         Foundation::DispatchQueue::main().async([completion, paths] { completion(paths); });
                     });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [completion, done](int) {
        if (!*done)
            Foundation::DispatchQueue::main().async([completion] { completion({}); });
    });
    dialog->open();
}

} // namespace UIKit
