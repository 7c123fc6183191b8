/*
 * Carries an export from the overlay going up to the finished file being presented. The main
 * thread reads the recording's state, a background task renders and, for WAV and M4A, keeps the
 * file in Documents, and the main thread then finishes according to the type. An MP3 is encoded by
 * a second pipeline stage while its render is written, so that render is deleted at the end. One
 * shared cancel runs through all the steps. A missing file stands for both failure and cancel,
 * which is why the finishing functions ask the cancel before they show a failure.
 */
#include "Velmora_Pro/Export/ExportFlow.h"

#include "AVFoundation/AudioSettingsDescription.h"
#include "Foundation/Bundle.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Engine/ExportSession.h"
#include "OVBasePackage/Engine/OVAudioEngine.h"
#include "OVBasePackage/UI/Overlays/OVAlert.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "Velmora_Pro/Export/EncoderHeadroom.h"
#include "Velmora_Pro/Export/ExportFiles.h"
#include "Velmora_Pro/Export/ExportWork.h"
#include "Velmora_Pro/Export/ExtraRenderTime.h"
#include "Velmora_Pro/Export/KeptExport.h"
#include "Velmora_Pro/Export/Mp3Encoding.h"
#include "Velmora_Pro/Export/RenderEnding.h"
#include "Velmora_Pro/Export/RenderFileStage.h"
#include "Velmora_Pro/Export/VideoExport.h"
#include "Velmora_Pro/MainScreen/MainViewController.h"
#include "Velmora_Pro/Sharing/AfterExport.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

using Foundation::DispatchQueue;
using Foundation::NSLocalizedString;
using Foundation::NSLog;
using namespace AVFoundation;
using namespace OVBasePackage;

namespace VelmoraPro {

namespace {

constexpr double renderStartDelay = 0.2;
constexpr uint32_t renderChunkFrames = 4096;
constexpr float duckFactor = 0.81f;
constexpr double failureOverlayDuration = 2.0;

// Can be called from the render's threads, as the overlay is only touched in the block posted to
// the main queue. The weak pointer keeps a waiting update from prolonging the screen's life.
void postProgress(const std::weak_ptr<MainViewController>& screen, double fraction) {
    DispatchQueue::main().async([screen, fraction] {
        if (auto self = screen.lock())
            ov_updateLoadingOverlayProgress(*self, fraction);
    });
}

void postFailureAlert(const std::weak_ptr<MainViewController>& screen, const std::string& message) {
    DispatchQueue::main().async([screen, message] {
        if (auto self = screen.lock())
            ov_createAlertView(*self, NSLocalizedString("Export failed"), message);
    });
}

// Lowers the pre-gain for a ducked render and puts it back however the render ends.
class PreGainDuck {
public:
    // Without a pre-gain to read, ducked_ stays false and the destructor changes nothing.
    // Otherwise the original values are stored and set again later, not divided back, so no
    // rounding creeps in: a gain of 0.5 becomes 0.405 for the render and returns to exactly 0.5.
    PreGainDuck(OVAudioEngine& engine, bool duck) : engine_(engine) {
        const auto gains = engine.preGain();
        if (!gains)
            return;
        std::tie(left_, right_) = *gains;
        ducked_ = duck;
        if (ducked_)
            engine.setPreGain(left_ * duckFactor, right_ * duckFactor);
    }
    ~PreGainDuck() {
        if (ducked_)
            engine_.setPreGain(left_, right_);
    }
    PreGainDuck(const PreGainDuck&) = delete;
    PreGainDuck& operator=(const PreGainDuck&) = delete;

private:
    OVAudioEngine& engine_;
    float left_ = 1.0f, right_ = 1.0f;
    bool ducked_ = false;
};

// The MP3's failure, with the reason below the message when there is one.
void showMp3Failure(MainViewController& screen, const std::string& message, const std::string& reason) {
    ov_hideLoadingOverlay(screen, false);
    ov_createAlertView(screen, NSLocalizedString("Export failed"),
                       NSLocalizedString(message) + (reason.empty() ? "" : "\n" + reason));
    screen.resumeAfterExport();
}

// A finished WAV or M4A render kept in Documents and opened there; nothing, after the failure's
// alert, when it cannot be kept, and then the render is gone too.
std::shared_ptr<AVAudioFile> keepRender(const std::shared_ptr<AVAudioFile>& render,
                                        const std::weak_ptr<MainViewController>& screen) {
    const Foundation::URL url = render->url();
    // Asked before anything reaches Documents, so a cancel that came late in the render leaves no
    // export there.
    if (ExportWork::isCancelled()) {
        Foundation::FileManager::defaultManager().removeItem(url);
        return nullptr;
    }
    Foundation::Error error;
    const auto kept = keepInDocuments(url, url.lastPathComponent(), &error);
    if (!kept) {
        NSLog("Could not keep the export in Documents: " + error.localizedDescription);
        Foundation::FileManager::defaultManager().removeItem(url);
        postFailureAlert(screen, error.localizedDescription);
        return nullptr;
    }
    // The file is opened at its kept place, not the render's temporary one, because finishExport()
    // presents the URL of whatever is returned here.
    std::shared_ptr<AVAudioFile> opened = AVAudioFile::forReading(*kept);
    if (!opened)
        postFailureAlert(screen, NSLocalizedString("Exported file is blank"));
    return opened;
}

// The render has ended: the encoding that followed it is put in place of the result (off the main
// thread) or its failure shown, once.
void finishMp3Export(MainViewController& screen, const std::shared_ptr<AVAudioFile>& render,
                     const Mp3Export& mp3, const std::shared_ptr<ExportCancel>& cancel) {
    // The MP3 was encoded as the render was written: whatever follows, the render (a float file the
    // size of the recording's samples) is of no further use, and it goes at once.
    if (render)
        Foundation::FileManager::defaultManager().removeItem(render->url());
    if (!mp3.job) {
        showMp3Failure(screen, "Failed to save MP3", "");
        return;
    }
    // Comes before the test for a missing render. An encoder that fails also ends the render, and
    // renderExport() leaves that failure unreported, so this is where its reason gets shown.
    if (!mp3.encoder || mp3.encoder->failed()) {
        showMp3Failure(screen, "Failed to create MP3", mp3.encoder ? mp3.encoder->failure() : "");
        return;
    }
    // A cancel counts here only if it left no render. One requested after the render completed
    // goes on to the saving, whose outcome then decides.
    if (!render && cancel && cancel->requested())
        return endCancelledExport(screen, *cancel);
    if (!render) {
        ov_showCompletionOverlay(screen, NSLocalizedString("Export Failed"), "", failureOverlayDuration);
        screen.resumeAfterExport();
        return;
    }
    // Copied because the block below runs after this function, and the reference to the export it
    // came from, are gone.
    const Mp3EncodingJob job = *mp3.job;
    const std::weak_ptr<MainViewController> weakScreen =
        std::static_pointer_cast<MainViewController>(screen.shared_from_this());
    // Saving moves the MP3 into Documents; the window keeps drawing behind the overlay meanwhile.
    DispatchQueue::global(Foundation::QualityOfService::userInitiated).async([weakScreen, job, cancel] {
        // The render's task has its own Running, which ends with that task, so the saving needs
        // another for as long as it works.
        const ExportWork::Running running(cancel);
        const Mp3Saving saving = saveMp3(job);
        DispatchQueue::main().async([weakScreen, saving, cancel] {
            auto self = weakScreen.lock();
            if (!self)
                return;
            switch (saving.outcome) {
            case Mp3EncodingOutcome::saved:
                NSLog("Output: " + saving.url->absoluteString());
                ov_hideLoadingOverlay(*self, false);
                presentAudioPublishedAfterExport(*saving.url, *self);
                break;
            case Mp3EncodingOutcome::savingFailed:
                showMp3Failure(*self, "Failed to save MP3", saving.failure);
                break;
            case Mp3EncodingOutcome::cancelled:
                // Cancelled on the screen; an exit that stopped it goes on without the screen.
                if (cancel && cancel->requested())
                    endCancelledExport(*self, *cancel);
                break;
            }
        });
    });
}

} // namespace

std::function<void()> exportCancelAction(MainViewController& screen,
                                         const std::shared_ptr<ExportCancel>& cancel,
                                         std::function<void()> stopStage) {
    // The overlay holds this action, so a strong pointer to the screen could keep the two alive
    // through each other.
    const std::weak_ptr<MainViewController> weakScreen =
        std::static_pointer_cast<MainViewController>(screen.shared_from_this());
    return [weakScreen, cancel, stopStage = std::move(stopStage)] {
        NSLog("Cancelling the export");
        // Set before the stage is stopped, so that code woken by the stage's early end already
        // finds the request and takes it for a cancel, not a failure.
        cancel->request();
        if (stopStage)
            stopStage();
        if (auto self = weakScreen.lock())
            ov_updateLoadingOverlay(*self, NSLocalizedString("Cancelling"));
    };
}

// Touches the overlay and the screen, so it belongs on the main thread. The screen is resumed
// here, which means a caller returns straight afterwards and does not resume it again.
void endCancelledExport(MainViewController& screen, ExportCancel& cancel) {
    NSLog("The export was cancelled");
    cancel.removeTemporaryFiles();
    ov_hideLoadingOverlay(screen, false);
    screen.resumeAfterExport();
}

// Has to be called on the main thread. Once the delayed block runs, each way out of it calls
// exportRendered() on the recording: when the screen is gone, when the export was cancelled, and
// after finishExport(). A new early return needs that call too.
void startExport(MainViewController& screen, const ExportRequest& request) {
    const auto cancel = std::make_shared<ExportCancel>();
    ov_showLoadingOverlay(screen, NSLocalizedString("Exporting"), true, exportCancelAction(screen, cancel));
    screen.prepareForExport();

    // The recording's state is read here, on the main thread, and travels with the request; the
    // session, and with it the engine the render drives, is held until the render has finished.
    const auto recording = screen.session().shared_from_this();
    // Read once, so that the render's name and the MP3's preparation rest on the same source even
    // if the selection changes during the delay.
    const auto source = recording->selectedFile();
    const std::weak_ptr<MainViewController> weakScreen =
        std::static_pointer_cast<MainViewController>(screen.shared_from_this());
    DispatchQueue::main().asyncAfter(renderStartDelay, [weakScreen, recording, request, source, cancel] {
        auto self = weakScreen.lock();
        if (!self)
            return recording->exportRendered();
        // Catches a cancel pressed during the 0.2 second delay, before an encoder or a render file
        // has been made.
        if (cancel->requested()) {
            endCancelledExport(*self, *cancel);
            recording->exportRendered();
            return;
        }
        const OVExportConfiguration configuration = ExportFiles::configuration(request);
        postProgress(weakScreen, exportStartProgress);
        // The block is mutable so that it can move self and recording out of its captures. In a
        // const one, std::move would only copy them, and the last references could then be dropped
        // on this thread.
        DispatchQueue::global(Foundation::QualityOfService::userInteractive)
            .async([self, weakScreen, recording, configuration, request, source, cancel]() mutable {
                const ExportWork::Running running(cancel);
                // An MP3 is encoded as it renders; without its encoder there is nothing to render for.
                const Mp3Export mp3 =
                    request.type == ExportType::mp3 ? Mp3Export::prepare(request, source) : Mp3Export{};
                std::shared_ptr<AVAudioFile> file;
                // When preparing the MP3 yields no encoder, file stays null and finishMp3Export()
                // tells from mp3 itself which message to show.
                if (request.type != ExportType::mp3 || mp3.encoder)
                    file =
                        renderExport(configuration, recording->exportSession(), source, weakScreen, mp3.feed);
                // A WAV or M4A is finished once it is kept; a video's sound is only a step.
                if (file && (request.type == ExportType::wav || request.type == ExportType::m4a))
                    file = keepRender(file, weakScreen);
                // The screen and the session are let go on the main thread only.
                DispatchQueue::main().async(
                    [self = std::move(self), recording = std::move(recording), file, request, mp3, cancel] {
                        finishExport(*self, file, request, mp3, cancel);
                        recording->exportRendered();
                    });
            });
    });
}

// Renders the whole recording into a temporary file and opens it for reading. The blocks go to the
// file's stage and, when there is one, to the follower, which here is the MP3 encoder. A null
// result has already been reported or logged, except for a follower's failure, which
// finishMp3Export() shows. The session is stopped before the render and again on each way out
// after it.
std::shared_ptr<AVAudioFile> renderExport(const OVExportConfiguration& configuration, ExportSession& session,
                                          const std::optional<Foundation::URL>& source,
                                          const std::weak_ptr<MainViewController>& screen,
                                          const std::shared_ptr<RenderStage>& follower) {
    NSLog("Start generating output");
    OVAudioEngine& engine = session.engine();
    session.stop();
    // Lives until the function returns, so each return below, and an exception too, puts the gain
    // back.
    const PreGainDuck duck(engine, configuration.duck3DB);
    postProgress(screen, exportStartProgress);
    session.rewind();

    const auto url = ExportFiles::renderURL(ExportFiles::renderBaseName(source), configuration.audioFormat);
    const auto settings = ExportFiles::renderSettings(configuration);
    NSLog("Bit depth used: " + std::to_string(ExportFiles::loggedBitDepth(configuration)));
    NSLog("Sample Rate used: " + std::to_string(configuration.audioSampleRate));
    NSLog("Channels used: " + std::to_string(configuration.audioChannels));
    NSLog("Settings for the generated audio file: " + describe(settings));

    AVError error;
    std::unique_ptr<AVAudioFile> writer = AVAudioFile::forWriting(url, settings, &error);
    if (!writer) {
        postFailureAlert(screen, error.message);
        return nullptr;
    }
    // Taken as a copy while writer still owns the file; after the move into RenderFileStage below,
    // writer is null.
    const AVAudioFormat format = writer->processingFormat();
    NSLog("Start render for file: " + std::to_string(double(writer->length()) / format.sampleRate));

    const RenderLength length =
        renderLength(engine.duration(), drawExtraRenderTime(), engine.effectTailTime());
    const double renderDuration = length.rendered;
    // At 48000 Hz and 10.5 seconds this is 504000 frames. The floor of one keeps the progress
    // division from dividing by zero when the duration is nothing.
    const double totalFrames = std::max(1.0, std::trunc(format.sampleRate * renderDuration));
    std::shared_ptr<RenderStage> fileStage = std::make_shared<RenderFileStage>(std::move(writer));
    // Only the AAC render is limited on its way to the file, by wrapping the file's stage. A WAV's
    // samples, and those of the MP3's float render, reach their file without this step.
    if (configuration.audioFormat == OVExportAudioFormat::m4a)
        fileStage = std::make_shared<EncoderHeadroomStage>(std::move(fileStage), format.sampleRate,
                                                           aacEncoderCeiling(format.channelCount));
    // The order matters: the file is stage 0 and the follower stage 1, and reportFailure below
    // tells them apart by that number.
    std::vector<std::shared_ptr<RenderStage>> stages{std::move(fileStage)};
    if (follower)
        stages.push_back(follower);
    // The overlay follows the blocks that have been through every stage, the slowest's pace.
    auto output = std::make_unique<PipelinedRenderFile>(
        url, format, std::move(stages), [screen, totalFrames](int64_t frames) {
            // Maps the frames onto the render's share of the overlay's range: half of totalFrames
            // lands midway between the start and end fractions. The cap holds the bar at the end
            // fraction if more frames are counted than totalFrames.
            postProgress(screen, exportStartProgress + (renderEndProgress - exportStartProgress) *
                                                           std::min(1.0, double(frames) / totalFrames));
        });
    // A follower reports its own failure when the export finishes; everything else is reported
    // here, except a stop that was asked for.
    const auto reportFailure = [&](const std::string& message) {
        const auto failure = output->failure();
        if (ExportWork::isCancelled())
            NSLog(message);
        else if (!(follower && failure && failure->stage == 1))
            postFailureAlert(screen, message);
    };
    EndingRenderFile ending(*output, length);
    try {
        // The progress callback doubles as the place where a cancel is noticed. Throwing from it
        // leaves renderToFile() early, and the handler below clears up as it does for a real
        // render error.
        session.renderToFile(ending, renderChunkFrames, renderDuration, [](double) {
            if (ExportWork::isCancelled())
                throw std::runtime_error("The export was stopped before its render ended.");
        });
    } catch (const std::exception& failure) {
        session.stop();
        reportFailure(failure.what());
        output.reset(); // nothing of a stopped export is left
        return nullptr;
    }
    NSLog("Render complete");
    // The ending writes into output, so it is closed first, while output can still take frames. If
    // that fails, output is not closed here and error keeps the first reason.
    const bool finished = ending.close(&error) && output->close(&error);
    session.stop();
    if (!finished) {
        reportFailure(error.message);
        return nullptr;
    }
    // Lets go of the pipeline and its stages, and with them the file's writer, before the same
    // path is opened for reading.
    output.reset();

    std::shared_ptr<AVAudioFile> rendered = AVAudioFile::forReading(url);
    if (!rendered)
        postFailureAlert(screen, NSLocalizedString("Exported file is blank"));
    return rendered;
}

void finishExport(MainViewController& screen, const std::shared_ptr<AVAudioFile>& file,
                  const ExportRequest& request, const Mp3Export& mp3,
                  const std::shared_ptr<ExportCancel>& cancel) {
    // MP3 goes first, ahead of the tests for a missing file, because finishMp3Export() has to look
    // at the encoder before it judges the render.
    if (request.type == ExportType::mp3) {
        finishMp3Export(screen, file, mp3, cancel);
        return;
    }
    // Cancel and failure both arrive as a null file, and only the request tells them apart. If a
    // WAV or M4A was already kept when the request came, it is still presented below.
    if (!file && cancel && cancel->requested())
        return endCancelledExport(screen, *cancel);
    if (!file) {
        ov_showCompletionOverlay(screen, NSLocalizedString("Export Failed"), "", failureOverlayDuration);
        screen.resumeAfterExport();
        return;
    }
    switch (request.type) {
    case ExportType::wav:
    // The URL already points into Documents, since keepRender() replaced the temporary render
    // before this was called.
    case ExportType::m4a:
        ov_hideLoadingOverlay(screen, false);
        presentAudioPublishedAfterExport(file->url(), screen);
        break;
    case ExportType::mp3: // finished above
        break;
    case ExportType::reel:
    case ExportType::video:
        // The loading overlay is left up and the screen is not resumed here, as the render is only
        // the sound of the video still to be made. The same cancel goes along so that a request
        // covers those steps too; a caller without one gets a fresh, unrequested cancel in its
        // place.
        finishVideoExport(screen, file->url(), request.options,
                          cancel ? cancel : std::make_shared<ExportCancel>());
        break;
    }
}

} // namespace VelmoraPro
