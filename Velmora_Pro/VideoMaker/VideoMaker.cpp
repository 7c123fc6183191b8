/*
 * Makes the video in stages that hand over to one another through asynchronous closures.
 * generateVideo prepares the frame on the caller's thread and queues a Run. makeSilentVideo writes
 * a video as long as the sound, merge joins the two and sets up the layers and the export, and
 * exportFinished puts the result in place or leaves that to a closure waiting for the last hold.
 * Success, failure and cancellation all finish in Run::end. Maker and run share the cancel flag,
 * the run count, the session and the waiting closure; the last three each have a mutex.
 */
#include "Velmora_Pro/VideoMaker/VideoMaker.h"

#include "AVFoundation/AVAssetWriter.h"
#include "AVFoundation/AVComposition.h"
#include "Foundation/AppFolders.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "Foundation/TemporarySibling.h"
#include "UIKit/Animation/CALayerAnimationTool.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Drawing/CVPixelBufferImage.h"
#include "Velmora_Pro/VideoMaker/VideoPicture.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <utility>

namespace VelmoraPro {

using namespace AVFoundation;
using Foundation::DispatchQueue;
using Foundation::NSLog;

namespace {

// Only the message is carried over; the first field is 0 whatever the AVError held.
Foundation::Error errorFrom(const AVError& error) {
    return {0, error.message};
}
Foundation::Error errorWith(const std::string& message) {
    return {0, message};
}

// The Documents folder, or nothing (with the reason) when it cannot be used.
std::optional<std::filesystem::path> documents(std::string& problem) {
    const auto folder = Foundation::documentsFolder();
    std::error_code ec;
    // With the error_code overload a folder that cannot be examined does not throw: it counts as
    // no directory and gives the reason below.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        problem = "The Documents folder cannot be used: " + folder.string();
        return std::nullopt;
    }
    return folder;
}

// Removes an earlier file of that name; false (with the reason logged and given) when one stays.
bool removeEarlier(const std::filesystem::path& path, std::string& problem) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and is removed.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return true;
    std::filesystem::remove(path, ec);
    if (ec) {
        problem = "The earlier " + path.filename().string() + " cannot be removed: " + ec.message();
        NSLog(ec.message());
        return false;
    }
    return true;
}

// To be called on the main queue, where exportSessionTimer is kept. Without a timer it does
// nothing, so merge and end can both call it unasked.
void stopProgressTimer(VideoMaker& maker) {
    if (maker.exportSessionTimer)
        maker.exportSessionTimer->invalidate();
    maker.exportSessionTimer.reset();
}

} // namespace

// One run of generateVideo, shared by the closures of its stages.
struct VideoMaker::Run : std::enable_shared_from_this<Run> {
    std::shared_ptr<VideoMaker> maker; // held from the start of the queue work to the end
    VideoMaker* owner = nullptr;       // that counts the run, when it is still there as the run begins
    Completion completion;
    Foundation::URL audioURL;
    std::vector<std::shared_ptr<Animation>> animations; // the enabled ones
    UIKit::UIImage picture;                             // the caller's, for the picture layer
    UIKit::CGSize size;                                 // of the prepared picture
    std::shared_ptr<CVPixelBuffer> frame;               // the silent video's picture
    std::filesystem::path silentVideo;                  // in the temporary folder, once begun
    std::atomic<bool> ended{false};

    // Every end of the run: the silent video gone, the export session let go (with the composition
    // and the picture it draws), the run counted out, then on the main queue the timer stopped, the
    // idle timer given back and the completion.
    void end(bool success, std::optional<Foundation::URL> url, std::optional<Foundation::Error> error) {
        // The first end gets through and later ones are turned away, so the completion, moved out
        // below, is posted once.
        if (ended.exchange(true))
            return;
        // The path is empty until makeSilentVideo sets it, so a run that ended earlier removes
        // nothing. A file that cannot be removed does not change the run's outcome.
        if (!silentVideo.empty()) {
            std::error_code ignored;
            std::filesystem::remove(silentVideo, ignored);
        }
        // Counting out must not wait for the main queue: cancelAndWait blocks the main thread
        // until runs_ is 0, and would never return if the count were lowered in the block below.
        if (owner) {
            owner->setAudioExportSession(nullptr);
            std::lock_guard lock(owner->runsMutex_);
            --owner->runs_;
            owner->runEnded_.notify_all();
        }
        // The block has its own pointer to the maker, which therefore outlives the completion even
        // when the caller has let go of it.
        DispatchQueue::main().async([maker = maker, completion = std::move(completion), success, url, error] {
            if (maker)
                stopProgressTimer(*maker);
            UIKit::UIApplication::shared().setIdleTimerDisabled(false);
            if (completion)
                completion(success, url, error);
        });
    }
    void fail(const Foundation::Error& error) { end(false, std::nullopt, error); }
    // Ends the run when it was cancelled; returns whether it did.
    bool stopped() {
        // Reads through maker, so it may be called only after the queue work has locked it. On
        // true the run is over and the caller must return at once.
        if (!maker->cancelled_)
            return false;
        fail(errorWith("The video's export was cancelled"));
        return true;
    }

    void report(double progress) {
        // The handler is looked up when the block runs, so one set in the meantime receives the
        // value.
        DispatchQueue::main().async([maker = maker, progress] {
            if (maker && maker->progressHandler)
                maker->progressHandler(progress);
        });
    }

    void makeSilentVideo();
    void merge(const Foundation::URL& silentVideo);
    // `staged` is where the session wrote, `output` where the finished video goes.
    void exportFinished(const std::shared_ptr<AVAssetExportSession>& session,
                        const std::filesystem::path& staged, const Foundation::URL& output);
};

const std::shared_ptr<VideoMaker>& VideoMaker::shared() {
    // The maker has to be owned by a shared_ptr: generateVideo and holdFinishedVideo use
    // weak_from_this, which is empty for an object that no shared_ptr owns.
    static const std::shared_ptr<VideoMaker> maker = std::make_shared<VideoMaker>();
    return maker;
}

// end lowers the count before it posts the completion, so inside its own completion a run is no
// longer counted.
bool VideoMaker::isMaking() const {
    std::lock_guard lock(runsMutex_);
    return runs_ > 0;
}

void VideoMaker::cancel() {
    // The flag is set before the session and the waiting closure are looked for. merge checks it
    // after storing the session, and exportFinished checks it under holdMutex_ before storing the
    // closure, so a cancel that comes too early to find either is still noticed.
    cancelled_ = true;
    if (auto session = audioExportSession())
        session->cancelExport();
    std::function<void(bool)> waiting;
    {
        std::lock_guard lock(holdMutex_);
        // Taken out under the lock but called outside it, as the closure removes a file and ends
        // the run. The null left behind keeps letGoFinishedVideo from calling it a second time.
        waiting = std::exchange(waitingFinish_, nullptr);
    }
    if (waiting)
        waiting(false);
}

void VideoMaker::cancelAndWait() {
    cancel();
    std::unique_lock lock(runsMutex_);
    // Returns at once when no run is under way. A run waited for here has not had its completion
    // called yet, since that needs the main thread, which is blocked.
    runEnded_.wait(lock, [this] { return runs_ == 0; });
}

std::shared_ptr<void> VideoMaker::holdFinishedVideo() {
    {
        std::lock_guard lock(holdMutex_);
        ++holds_;
    }
    std::weak_ptr<VideoMaker> weak = weak_from_this();
    // A shared_ptr to null still runs its deleter when the last copy goes, and that deleter
    // releases the hold. The pointer itself tests as null, so it cannot be asked whether the hold
    // is kept. Being weak, the capture lets the maker go before the hold does.
    return {nullptr, [weak](void*) {
                if (auto maker = weak.lock())
                    maker->letGoFinishedVideo();
            }};
}

void VideoMaker::letGoFinishedVideo() {
    std::function<void(bool)> waiting;
    {
        std::lock_guard lock(holdMutex_);
        // Holds add up: with two kept, the first release takes the count from 2 to 1 and returns,
        // the second takes it to 0 and frees the waiting run.
        if (--holds_ > 0)
            return;
        waiting = std::exchange(waitingFinish_, nullptr);
    }
    if (waiting)
        waiting(!cancelled_);
}

std::shared_ptr<AVAssetExportSession> VideoMaker::audioExportSession() const {
    // The copy is made under the lock and keeps the session alive for the caller, even if end
    // clears the field on another thread meanwhile.
    std::lock_guard lock(sessionMutex_);
    return audioExportSession_;
}

void VideoMaker::setAudioExportSession(std::shared_ptr<AVAssetExportSession> session) {
    std::lock_guard lock(sessionMutex_);
    audioExportSession_ = std::move(session);
}

void VideoMaker::generateVideo(const UIKit::UIImage& image, const Foundation::URL& audioURL,
                               const std::vector<std::shared_ptr<Animation>>& animations,
                               Completion completion) {
    DispatchQueue::main().async([] { UIKit::UIApplication::shared().setIdleTimerDisabled(true); });
    // The closure queued below holds the queue as well, because nothing else does once this
    // function returns.
    auto queue = std::make_shared<DispatchQueue>("generate");

    auto run = std::make_shared<Run>();
    run->completion = std::move(completion);
    run->audioURL = audioURL;
    run->picture = image;
    // Null and disabled entries are dropped here, so merge can use the list unchecked and an empty
    // list means a still picture.
    for (const auto& animation : animations)
        if (animation && animation->isEnabled)
            run->animations.push_back(animation);
    const UIKit::UIImage prepared = prepareVideoPicture(image);
    // The prepared picture has scale 1, so its size in points is also the pixel size used for the
    // frame and the writer.
    run->size = prepared.size();
    // With animations the frames are black: the picture shows only through its layer.
    run->frame = run->animations.empty() ? UIKit::pixelBufferFromImage(prepared)
                                         : CVPixelBuffer::create(int(run->size.width), int(run->size.height));

    // A cancel meant for an earlier run must not stop this one.
    cancelled_ = false;
    {
        std::lock_guard lock(runsMutex_);
        // Counted before the work is queued, so isMaking is true as soon as this function returns
        // and cancelAndWait does not miss a run that is still queued.
        ++runs_;
    }
    std::weak_ptr<VideoMaker> weakMaker = weak_from_this();
    queue->async([run, weakMaker, queue] {
        // Until this point the run does not keep the maker alive. If the maker is gone, owner
        // stays null and end leaves the count and the session alone.
        run->maker = weakMaker.lock();
        if (!run->maker)
            return run->end(false, std::nullopt, std::nullopt);
        run->owner = run->maker.get();
        if (!run->stopped())
            run->makeSilentVideo();
    });
}

void VideoMaker::Run::makeSilentVideo() {
    auto audio = AVURLAsset::URLAssetWithURL(audioURL);
    auto audioTracks = audio->tracksWithMediaType(AVMediaType::audio);
    if (audioTracks.empty())
        return fail(errorWith("The sound cannot be read: " +
                              (audio->loadError() ? audio->loadError()->message : "it holds no audio")));
    // The first audio track sets the length: the second frame and the end of the writing session
    // are both placed at this time.
    const CMTime duration = audioTracks.front()->timeRange().duration;
    NSLog("Incoming animation count: " + std::to_string(animations.size()));
    // generateVideo does not check the frame; the check is here so that the failure reaches the
    // completion like the others.
    if (!frame)
        return fail(errorWith("The picture cannot be made into a video frame"));

    std::string problem;
    // Set before the writer exists, so that end also removes a file left half written by a failure
    // below.
    silentVideo = Foundation::temporaryFolder() / kSilentVideoName;
    if (!removeEarlier(silentVideo, problem))
        return fail(errorWith(problem));
    const auto url = Foundation::URL::fileURL(silentVideo.string());
    AVError error;
    auto writer = AVAssetWriter::assetWriter(url, AVFileTypeMPEG4, &error);
    if (!writer)
        return fail(errorFrom(error));

    auto input = AVAssetWriterInput::assetWriterInput(AVMediaType::video,
                                                      {AVVideoCodecTypeH264, size.width, size.height});
    auto adaptor = AVAssetWriterInputPixelBufferAdaptor::adaptor(
        input, {kCVPixelFormatType_32ARGB, size.width, size.height});
    writer->addInput(input);
    if (!writer->startWriting())
        return fail(errorFrom(writer->error().value_or(AVError{0, "The silent video cannot be written"})));
    writer->startSessionAtSourceTime(CMTime::zero());
    // Two frames: the picture from the start, and again at the end of the sound.
    if (input->isReadyForMoreMediaData()) {
        if (!adaptor->appendPixelBuffer(*frame, CMTime::zero()))
            return fail(
                errorFrom(writer->error().value_or(AVError{0, "The silent video cannot be written"})));
        // Writing takes the first 0.6 of the progress, reported as 0.3 and 0.6; the timer started
        // in merge goes on from there.
        report(0.5 * 0.6);
        adaptor->appendPixelBuffer(*frame, duration);
        report(1.0 * 0.6);
    }
    // For a sound of 12 seconds the frames lie at 0 and 12 and the session ends at 12, so two
    // frames span the whole sound.
    writer->endSessionAtSourceTime(duration);
    frame.reset();
    input->markAsFinished();
    // The file is not complete when this function returns; the closure keeps the run and the
    // writer alive until it is.
    writer->finishWriting([run = shared_from_this(), writer, url] {
        if (writer->status() != AVAssetWriterStatus::completed)
            return run->fail(
                errorFrom(writer->error().value_or(AVError{0, "The silent video could not be finished"})));
        if (!run->stopped())
            run->merge(url);
    });
}

// The parameter names the same file as the field silentVideo, which it hides in here.
void VideoMaker::Run::merge(const Foundation::URL& silentVideo) {
    DispatchQueue::main().async([maker = maker] {
        stopProgressTimer(*maker);
        std::weak_ptr<VideoMaker> weak = maker;
        // The maker owns the timer, so a strong pointer in the closure would keep both alive. This
        // block is posted before any end that merge can reach, so the block that end posts comes
        // after it and stops the timer.
        maker->exportSessionTimer = Foundation::Timer::scheduledTimer(0.1, true, [weak](Foundation::Timer&) {
            auto owner = weak.lock();
            if (!owner)
                return;
            // Nothing is reported until merge has stored the session. A session half done gives
            // 0.6 + 0.4 × 0.5 = 0.8.
            if (auto session = owner->audioExportSession(); session && owner->progressHandler)
                owner->progressHandler(0.6 + 0.4 * session->progress());
        });
    });

    auto audio = AVURLAsset::URLAssetWithURL(audioURL);
    auto video = AVURLAsset::URLAssetWithURL(silentVideo);
    auto composition = AVMutableComposition::composition();
    const auto audioTracks = audio->tracksWithMediaType(AVMediaType::audio);
    const auto videoTracks = video->tracksWithMediaType(AVMediaType::video);
    if (audioTracks.empty())
        return fail(errorWith("The sound cannot be read: " + audioURL.path()));
    if (videoTracks.empty())
        return fail(errorWith("The silent video cannot be read"));
    auto videoTrack = composition->addMutableTrack(AVMediaType::video);
    auto audioTrack = videoTrack ? composition->addMutableTrack(AVMediaType::audio) : nullptr;
    if (!videoTrack || !audioTrack)
        return fail(errorWith("The video cannot be composed"));

    const auto& sourceVideo = *videoTracks.front();
    const CMTime videoDuration = sourceVideo.timeRange().duration;
    AVError error;
    if (!videoTrack->insertTimeRange(CMTimeRange::make(CMTime::zero(), videoDuration), sourceVideo,
                                     CMTime::zero(), &error))
        return fail(errorFrom(error));
    if (!sourceVideo.preferredTransform().isIdentity())
        videoTrack->setPreferredTransform(sourceVideo.preferredTransform());
    // The whole sound, to its last sample.
    if (!audioTrack->insertTimeRange(
            CMTimeRange::make(CMTime::zero(), audioTracks.front()->timeRange().duration),
            *audioTracks.front(), CMTime::zero(), &error))
        return fail(errorFrom(error));

    // The layers: the video, and the caller's picture over it with the animations.
    const AVSize natural = sourceVideo.preferredTransform().apply(sourceVideo.naturalSize());
    // A rotating transform can turn a side negative: a quarter turn of 2048 × 1152 may give -1152
    // × 2048, and the layers need 1152 × 2048.
    const double width = std::fabs(natural.width), height = std::fabs(natural.height);
    NSLog("Natural size: " + std::to_string(width) + " " + std::to_string(height));
    auto parentLayer = std::make_shared<UIKit::CALayer>();
    auto videoLayer = std::make_shared<UIKit::CALayer>();
    parentLayer->setFrame({0, 0, width, height});
    videoLayer->setFrame({0, 0, width, height});
    parentLayer->addSublayer(videoLayer);
    auto pictureLayer = std::make_shared<UIKit::CALayer>();
    pictureLayer->setContents(picture);
    pictureLayer->setContentsGravity(UIKit::CALayerContentsGravity::resizeAspect);
    // Without masking, the corner radius would not clip the picture. In the cut corners the video
    // below shows: the picture itself, or black when there are animations.
    pictureLayer->setMasksToBounds(true);
    pictureLayer->setCornerRadius(10);
    pictureLayer->setFrame({0, 0, width, height});
    parentLayer->addSublayer(pictureLayer);
    pictureLayer->removeAllAnimations();
    const double total = composition->duration().seconds();
    // The index makes each key different; adding a second animation under the same key would
    // replace the first.
    for (size_t i = 0; i < animations.size(); ++i)
        pictureLayer->addAnimation(animations[i]->animation(*pictureLayer, true, total),
                                   "videoAnimation" + std::to_string(i));
    NSLog("Animations added: " + std::to_string(width) + " " + std::to_string(height));

    auto videoComposition = AVMutableVideoComposition::videoComposition();
    videoComposition->renderSize = {width, height};
    // The export draws 30 frames a second, so the animations move although the silent video has
    // only two frames.
    videoComposition->frameDuration = CMTime::make(1, 30);
    // The composed video is drawn into videoLayer, and parentLayer with everything on it becomes
    // the output frame. The picture was added after videoLayer and so lies above it.
    videoComposition->animationTool =
        UIKit::CALayerAnimationTool::postProcessingAsVideoLayer(videoLayer, parentLayer);
    auto instruction = AVMutableVideoCompositionInstruction::instruction();
    // The one instruction has to cover the whole composition, from zero to its full duration.
    instruction->timeRange = CMTimeRange::make(CMTime::zero(), composition->duration());
    auto layerInstruction =
        AVMutableVideoCompositionLayerInstruction::layerInstruction(videoTrack->trackID());
    if (!sourceVideo.preferredTransform().isIdentity())
        layerInstruction->setTransform(sourceVideo.preferredTransform(), CMTime::zero());
    instruction->layerInstructions = {layerInstruction};
    videoComposition->instructions = {instruction};

    auto session = AVAssetExportSession::exportSession(composition, AVAssetExportPresetHighestQuality);
    if (!session)
        return fail(errorWith("The video cannot be exported"));
    // Stored before the set-up is finished, so that from here a cancel finds the session and the
    // timer can read its progress. The check of the flag must stay after this line.
    maker->setAudioExportSession(session);
    std::string problem;
    const auto folder = documents(problem);
    if (!folder)
        return fail(errorWith(problem));
    // The session makes a new file under a hidden name beside the video, which then replaces the
    // video in one rename: the earlier video stays until the new one is complete.
    const auto output = *folder / kVideoName;
    const auto staged = Foundation::temporarySibling(output, "-new");
    if (!removeEarlier(staged, problem))
        return fail(errorWith(problem));
    const auto outputURL = Foundation::URL::fileURL(output.string());
    session->setOutputFileType(AVFileTypeAppleM4V);
    session->setOutputURL(Foundation::URL::fileURL(staged.string()));
    session->setVideoComposition(videoComposition);
    // A stop asked for before the session was known reaches it here.
    if (stopped())
        return;
    NSLog("Starting Export in append audio");
    session->exportAsynchronously([run = shared_from_this(), session, staged, outputURL] {
        run->exportFinished(session, staged, outputURL);
    });
}

void VideoMaker::Run::exportFinished(const std::shared_ptr<AVAssetExportSession>& session,
                                     const std::filesystem::path& staged, const Foundation::URL& output) {
    NSLog("Export finished");
    switch (session->status()) {
    case AVAssetExportSessionStatus::completed: {
        NSLog("Export completed");
        // Called at once or, when a hold is kept, later from letGoFinishedVideo or cancel. It
        // therefore owns all it needs, and it reads the flag again because a cancel may have come
        // in between.
        auto putInPlace = [run = shared_from_this(), staged, output](bool allowed) {
            std::error_code ec;
            if (!allowed || run->maker->cancelled_) {
                std::filesystem::remove(staged, ec);
                return run->fail(errorWith("The video's export was cancelled"));
            }
            std::filesystem::rename(staged, output.path(), ec);
            if (ec) {
                std::filesystem::remove(staged, ec);
                return run->fail(errorWith("The finished video cannot be put in place: " + ec.message()));
            }
            run->end(true, output, std::nullopt);
        };
        {
            // Checking the holds and storing the closure under one lock keeps the last hold from
            // being let go in between, which would leave the run waiting with nobody to wake it.
            std::lock_guard lock(maker->holdMutex_);
            if (maker->holds_ > 0 && !maker->cancelled_) {
                NSLog("The finished video waits for the answer to the question whether to quit");
                maker->waitingFinish_ = std::move(putInPlace);
                return;
            }
        }
        // Reached after the lock is released, so the rename and the end of the run do not hold up
        // a thread that takes or lets go a hold.
        return putInPlace(true);
    }
    case AVAssetExportSessionStatus::failed:
        NSLog("Export failed");
        // The session's own error is preferred; the fixed sentence stands in when it has none, so
        // the completion still receives an error.
        return fail(errorFrom(session->error().value_or(AVError{0, "The video could not be exported"})));
    case AVAssetExportSessionStatus::cancelled:
        NSLog("Export cancelled");
        return fail(errorFrom(session->error().value_or(AVError{0, "The video's export was cancelled"})));
    default:
        NSLog("Export ended without finishing");
        return fail(errorWith("The video's export ended without finishing"));
    }
}

} // namespace VelmoraPro
