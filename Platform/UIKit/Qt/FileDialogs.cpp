#include "UIKit/Qt/NativeFileDialog.h"

#include "Foundation/DispatchQueue.h"
#include "UIKit/Qt/QtBridge.h"

#include <QFileDialog>
#include <QStringList>

namespace UIKit {

void FileDialogs::show(const FileDialogRequest& request, std::function<void(FileDialogAnswer)> completion) {
    QtBridge::ensureApplication();
    auto* dialog =
        new QFileDialog(nullptr, QtBridge::string(request.title), QtBridge::string(request.folder.string()));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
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
    if (!request.patterns.empty()) {
        QStringList patterns;
        for (const auto& p : request.patterns)
            patterns << QtBridge::string(p);
        dialog->setNameFilter(QStringLiteral("Supported files (%1)").arg(patterns.join(' ')));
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
