/*
 * Lets another process ask for a description of the window's views through files: an environment
 * variable names the list to write, and creating a file of that name with ".request" added asks
 * for it. A watcher on their folder notices the request, which is removed and then answered by
 * writing the list.
 */
#include "UIKit/Application/ViewTreeRequests.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/Error.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "UIKit/Views/ViewTreeDump.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace UIKit {

namespace {

// Answers a request, when one is there, with the list of the window's views.
void answerRequest(const std::filesystem::path& list, const std::filesystem::path& request,
                   const std::function<UIWindow*()>& window) {
    std::error_code absent;
    // Removing the request both tests for it and claims it, so each is answered once. Writing the
    // list changes the watched folder again, and that notification ends here because the request
    // is already gone.
    if (!std::filesystem::remove(request, absent))
        return;
    // Asked anew for each request; without a window the list is written empty.
    UIWindow* shown = window();
    Foundation::Error error;
    if (!Foundation::FileManager::defaultManager().writeAtomically(
            list.string(), shown ? describeViewTree(*shown) : "", &error))
        Foundation::NSLog("The list of the views could not be written to " + list.string() + ": " +
                          error.localizedDescription);
}

} // namespace

// True means the variable named a usable path and the watching was queued, not that the folder can
// be watched.
bool answerViewTreeRequests(const char* variable, std::function<UIWindow*()> window) {
    const char* named = std::getenv(variable);
    if (!named || !*named)
        return false;
    std::error_code noFolder;
    // Made absolute now, so a later change of the working directory does not move it.
    std::filesystem::path list = std::filesystem::absolute(named, noFolder);
    if (noFolder) {
        Foundation::NSLog(std::string("The list of the views cannot go to ") + named + ": " +
                          noFolder.message());
        return false;
    }
    std::filesystem::path request = list;
    request += ".request";
    // The watcher needs the application object, which the application makes after its start-up
    // asked for this; the main run loop runs once it stands.
    Foundation::DispatchQueue::main().async(
        [list = std::move(list), request = std::move(request), window = std::move(window)] {
            auto* watcher = new QFileSystemWatcher(QCoreApplication::instance()); // goes with the application
            // The folder is watched because the request file does not exist until someone asks.
            if (!watcher->addPath(QString::fromStdString(list.parent_path().string())))
                Foundation::NSLog("The folder of " + list.string() +
                                  " cannot be watched for requests of the views");
            QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher,
                             [list, request, window] { answerRequest(list, request, window); });
            // Answers a request made before the watcher stood, for which no change would be
            // reported.
            answerRequest(list, request, window);
        });
    return true;
}

} // namespace UIKit
