// The desktop's media controls: the player published over MPRIS on the session bus. Commands
// arrive on the main thread through Qt's event loop and go to the remote command centre; the
// now-playing information centre is read for the properties.

#include "Foundation/Clock.h"
#include "Foundation/Log.h"
#include "Foundation/ProductIdentity.h"
#include "Services/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Services/MediaPlayer/MPRemoteCommandCenter.h"
#include "Services/MediaPlayer/RemoteControlEvents.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QUrl>

#include <cmath>
#include <memory>

namespace Services {

namespace {

const char* const objectPath = "/org/mpris/MediaPlayer2";
const char* const rootInterface = "org.mpris.MediaPlayer2";
const char* const playerInterface = "org.mpris.MediaPlayer2.Player";
const char* const propertiesInterface = "org.freedesktop.DBus.Properties";

// The product's well-known name on the bus, and the object path of its one track.
QString serviceName() {
    return QString::fromStdString("org.mpris.MediaPlayer2." +
                                  Foundation::ProductIdentity::current().busElement());
}
QString trackId() {
    return QString::fromStdString("/org/" + Foundation::ProductIdentity::current().busElement() +
                                  "/track/current");
}

qlonglong microseconds(double seconds) {
    return std::isfinite(seconds) ? static_cast<qlonglong>(std::llround(seconds * 1e6)) : 0;
}

class MprisObject final : public QDBusVirtualObject {
public:
    QString introspect(const QString& path) const override {
        if (path != QLatin1String(objectPath)) {
            return {};
        }
        return QStringLiteral(R"(
<interface name="org.mpris.MediaPlayer2">
  <method name="Raise"/><method name="Quit"/>
  <property name="CanQuit" type="b" access="read"/>
  <property name="CanRaise" type="b" access="read"/>
  <property name="HasTrackList" type="b" access="read"/>
  <property name="Identity" type="s" access="read"/>
  <property name="DesktopEntry" type="s" access="read"/>
  <property name="SupportedUriSchemes" type="as" access="read"/>
  <property name="SupportedMimeTypes" type="as" access="read"/>
</interface>
<interface name="org.mpris.MediaPlayer2.Player">
  <method name="Next"/><method name="Previous"/><method name="Pause"/><method name="PlayPause"/>
  <method name="Stop"/><method name="Play"/>
  <method name="Seek"><arg direction="in" type="x" name="Offset"/></method>
  <method name="SetPosition"><arg direction="in" type="o" name="TrackId"/><arg direction="in" type="x" name="Position"/></method>
  <method name="OpenUri"><arg direction="in" type="s" name="Uri"/></method>
  <signal name="Seeked"><arg type="x" name="Position"/></signal>
  <property name="PlaybackStatus" type="s" access="read"/>
  <property name="LoopStatus" type="s" access="read"/>
  <property name="Rate" type="d" access="read"/>
  <property name="Shuffle" type="b" access="read"/>
  <property name="Metadata" type="a{sv}" access="read"/>
  <property name="Volume" type="d" access="read"/>
  <property name="Position" type="x" access="read"/>
  <property name="MinimumRate" type="d" access="read"/>
  <property name="MaximumRate" type="d" access="read"/>
  <property name="CanGoNext" type="b" access="read"/>
  <property name="CanGoPrevious" type="b" access="read"/>
  <property name="CanPlay" type="b" access="read"/>
  <property name="CanPause" type="b" access="read"/>
  <property name="CanSeek" type="b" access="read"/>
  <property name="CanControl" type="b" access="read"/>
</interface>
)");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString interface = message.interface();
        const QString member = message.member();
        if (interface == QLatin1String(propertiesInterface)) {
            return handleProperties(message, connection);
        }
        if (interface == QLatin1String(rootInterface)) {
            connection.send(message.createReply());
            return true;
        }
        if (interface != QLatin1String(playerInterface)) {
            return false;
        }
        auto& commands = MPRemoteCommandCenter::shared();
        const bool playing = isPlaying();
        // A command the player does not offer now (CanPlay, CanPause or CanSeek false) does nothing.
        const bool toggles = member == QLatin1String("PlayPause") || member == QLatin1String("Play") ||
                             member == QLatin1String("Pause") || member == QLatin1String("Stop");
        const bool seeks = member == QLatin1String("SetPosition") || member == QLatin1String("Seek");
        if ((toggles && !commands.togglePlayPauseCommand.isEnabled()) ||
            (seeks && !commands.changePlaybackPositionCommand.isEnabled())) {
            connection.send(message.createReply());
            return true;
        }
        if (member == QLatin1String("PlayPause")) {
            commands.togglePlayPauseCommand.send();
        } else if (member == QLatin1String("Play")) {
            if (!playing) {
                commands.togglePlayPauseCommand.send();
            }
        } else if (member == QLatin1String("Pause") || member == QLatin1String("Stop")) {
            if (playing) {
                commands.togglePlayPauseCommand.send();
            }
        } else if (member == QLatin1String("SetPosition")) {
            const auto arguments = message.arguments();
            if (arguments.size() == 2) {
                const double seconds = double(arguments[1].toLongLong()) / 1e6;
                const double duration =
                    MPNowPlayingInfoCenter::defaultCenter().nowPlayingInfo().playbackDuration;
                if (seconds >= 0 && seconds <= duration) {
                    commands.changePlaybackPositionCommand.send(MPRemoteCommandEvent{seconds});
                }
            }
        } else if (member == QLatin1String("Seek")) {
            const auto arguments = message.arguments();
            if (!arguments.isEmpty()) {
                const double duration =
                    MPNowPlayingInfoCenter::defaultCenter().nowPlayingInfo().playbackDuration;
                double target = position() + double(arguments[0].toLongLong()) / 1e6;
                target = std::fmax(0.0, std::fmin(target, duration));
                commands.changePlaybackPositionCommand.send(MPRemoteCommandEvent{target});
            }
        }
        // Next, Previous and OpenUri are not offered (CanGoNext and CanGoPrevious are false).
        connection.send(message.createReply());
        return true;
    }

    QVariantMap playerProperties() const {
        const auto& info = MPNowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
        auto& commands = MPRemoteCommandCenter::shared();
        const bool canToggle =
            commands.togglePlayPauseCommand.isEnabled() && commands.togglePlayPauseCommand.hasTargets();
        QVariantMap metadata;
        metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId())));
        metadata.insert(QStringLiteral("mpris:length"), microseconds(info.playbackDuration));
        metadata.insert(QStringLiteral("xesam:title"), QString::fromStdString(info.title));
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{QString::fromStdString(info.artist)});
        if (!info.artwork.imagePath.empty()) {
            metadata.insert(QStringLiteral("mpris:artUrl"),
                            QUrl::fromLocalFile(QString::fromStdString(info.artwork.imagePath)).toString());
        }
        return {
            {QStringLiteral("PlaybackStatus"), playbackStatus()},
            {QStringLiteral("LoopStatus"), QStringLiteral("None")},
            {QStringLiteral("Rate"), 1.0},
            {QStringLiteral("Shuffle"), false},
            {QStringLiteral("Metadata"), metadata},
            {QStringLiteral("Volume"), 1.0},
            {QStringLiteral("Position"), microseconds(position())},
            {QStringLiteral("MinimumRate"), 1.0},
            {QStringLiteral("MaximumRate"), 1.0},
            {QStringLiteral("CanGoNext"), false},
            {QStringLiteral("CanGoPrevious"), false},
            {QStringLiteral("CanPlay"), canToggle},
            {QStringLiteral("CanPause"), canToggle},
            {QStringLiteral("CanSeek"), commands.changePlaybackPositionCommand.isEnabled() &&
                                            commands.changePlaybackPositionCommand.hasTargets()},
            {QStringLiteral("CanControl"), true},
        };
    }

    static QVariantMap rootProperties() {
        return {
            {QStringLiteral("CanQuit"), false},
            {QStringLiteral("CanRaise"), false},
            {QStringLiteral("HasTrackList"), false},
            {QStringLiteral("Identity"), QString::fromStdString(Foundation::ProductIdentity::current().name)},
            {QStringLiteral("DesktopEntry"),
             QString::fromStdString(Foundation::ProductIdentity::current().identifier)},
            {QStringLiteral("SupportedUriSchemes"), QStringList{QStringLiteral("file")}},
            {QStringLiteral("SupportedMimeTypes"), QStringList{}},
        };
    }

private:
    static bool isPlaying() {
        return MPNowPlayingInfoCenter::defaultCenter().playbackState() == MPNowPlayingPlaybackState::playing;
    }

    static QString playbackStatus() {
        switch (MPNowPlayingInfoCenter::defaultCenter().playbackState()) {
        case MPNowPlayingPlaybackState::playing:
            return QStringLiteral("Playing");
        case MPNowPlayingPlaybackState::paused:
        case MPNowPlayingPlaybackState::interrupted:
            return QStringLiteral("Paused");
        default:
            return QStringLiteral("Stopped");
        }
    }

    static double position() {
        const auto& center = MPNowPlayingInfoCenter::defaultCenter();
        const auto& info = center.nowPlayingInfo();
        double seconds = info.elapsedPlaybackTime;
        if (isPlaying()) {
            seconds += (Foundation::Clock::currentTime() - center.infoTimestamp()) * info.playbackRate;
        }
        return std::fmax(0.0, std::fmin(seconds, info.playbackDuration));
    }

    bool handleProperties(const QDBusMessage& message, const QDBusConnection& connection) const {
        const auto arguments = message.arguments();
        const QString interface = arguments.isEmpty() ? QString() : arguments[0].toString();
        const QVariantMap properties = interface == QLatin1String(rootInterface)     ? rootProperties()
                                       : interface == QLatin1String(playerInterface) ? playerProperties()
                                                                                     : QVariantMap();
        if (message.member() == QLatin1String("GetAll")) {
            connection.send(message.createReply(QVariant(properties)));
            return true;
        }
        if (message.member() == QLatin1String("Get") && arguments.size() == 2) {
            const auto found = properties.find(arguments[1].toString());
            if (found == properties.end()) {
                connection.send(message.createErrorReply(QDBusError::UnknownProperty,
                                                         QStringLiteral("No such property")));
            } else {
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(found.value()))));
            }
            return true;
        }
        connection.send(
            message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("Read-only property")));
        return true;
    }
};

struct Bridge {
    std::unique_ptr<MprisObject> object;
    QVariantMap lastPublished;
};

std::unique_ptr<Bridge>& bridge() {
    static std::unique_ptr<Bridge> instance;
    return instance;
}

// Tells listeners which player properties changed since the last announcement.
void announceChanges() {
    auto& current = bridge();
    if (!current) {
        return;
    }
    QVariantMap properties = current->object->playerProperties();
    properties.remove(QStringLiteral("Position")); // position changes are not announced, by convention
    QVariantMap changed;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (current->lastPublished.value(it.key()) != it.value()) {
            changed.insert(it.key(), it.value());
        }
    }
    current->lastPublished = properties;
    if (changed.isEmpty()) {
        return;
    }
    QDBusMessage signal =
        QDBusMessage::createSignal(objectPath, propertiesInterface, QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(playerInterface) << changed << QStringList{};
    QDBusConnection::sessionBus().send(signal);
}

} // namespace

bool beginReceivingRemoteControlEvents() {
    if (bridge()) {
        return true;
    }
    if (!QCoreApplication::instance()) {
        Foundation::NSLog("Media controls unavailable: no application event loop");
        return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Foundation::NSLog("Media controls unavailable: no session bus");
        return false;
    }
    auto object = std::make_unique<MprisObject>();
    if (!bus.registerVirtualObject(objectPath, object.get()) || !bus.registerService(serviceName())) {
        bus.unregisterObject(objectPath);
        Foundation::NSLog("Media controls unavailable: the session bus refused the player's name");
        return false;
    }
    bridge() = std::make_unique<Bridge>();
    bridge()->object = std::move(object);
    bridge()->lastPublished = bridge()->object->playerProperties();
    MPNowPlayingInfoCenter::defaultCenter().setObserver(announceChanges);
    return true;
}

void endReceivingRemoteControlEvents() {
    if (!bridge()) {
        return;
    }
    MPNowPlayingInfoCenter::defaultCenter().setObserver(nullptr);
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(serviceName());
    bus.unregisterObject(objectPath);
    bridge().reset();
}

} // namespace Services
