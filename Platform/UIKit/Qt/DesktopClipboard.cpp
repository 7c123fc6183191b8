#include "UIKit/Sharing/DesktopClipboard.h"

#include "UIKit/Qt/QtBridge.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace UIKit {

void DesktopClipboard::setText(const std::string& text) {
    QtBridge::ensureApplication();
    QGuiApplication::clipboard()->setText(QtBridge::string(text));
}

std::string DesktopClipboard::text() {
    QtBridge::ensureApplication();
    return QGuiApplication::clipboard()->text().toStdString();
}

void DesktopClipboard::setFiles(const std::vector<std::string>& paths) {
    QtBridge::ensureApplication();
    QList<QUrl> urls;
    QByteArray copied("copy");
    for (const auto& path : paths) {
        urls.push_back(QUrl::fromLocalFile(QtBridge::string(path)));
        copied.append('\n').append(urls.back().toEncoded());
    }
    auto* data = new QMimeData; // the clipboard takes it
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    QGuiApplication::clipboard()->setMimeData(data);
}

std::vector<std::string> DesktopClipboard::files(std::size_t maximumCount) {
    QtBridge::ensureApplication();
    std::vector<std::string> paths;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (paths.size() >= maximumCount)
            break;
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    }
    return paths;
}

} // namespace UIKit
