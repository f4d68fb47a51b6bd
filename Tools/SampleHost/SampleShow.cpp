// The interactive road: the employer shown in the viewer inside the host's message loop.

#include "Tools/SampleHost/SampleShow.h"

#include <dlfcn.h>

#include <cstdio>

#include <cstdlib>

#include "Tools/SampleHost/SampleCallback.h"
#include "Tools/SampleHost/SampleEmployer.h"

namespace {

constexpr uint32_t kPaint = 0x000F; // WM_PAINT
constexpr uint32_t kTimer = 0x0113; // WM_TIMER

// A plain (not automation) host: it keeps the entity the viewer saves.
class ShowHost : public SampleCallback {
public:
    // The outcome is held by reference and must outlive this host.
    ShowHost(const void* image, ShowOutcome& outcome) : SampleCallback(image), mOutcome(outcome) {}

    // The bytes are copied, so the entity does not depend on the viewer's buffer after the call,
    // and a later save replaces an earlier one. A null block still counts as a save but empties
    // the entity and answers false, which is why RunShowRoad tests both the count and the bytes.
    bool SaveEntityData(const void* data, uint32_t size, HWND__*) override
    {
        ++mOutcome.saves;
        const auto* bytes = static_cast<const unsigned char*>(data);
        if (bytes == nullptr)
            mOutcome.entity.clear();
        else
            mOutcome.entity.assign(bytes, bytes + size);
        return bytes != nullptr;
    }

private:
    ShowOutcome& mOutcome;
};

template <class Fn>
void Take(void* module, const char* name, Fn& fn)
{
    // Fn is deduced from the member passed in, so the cast takes the signature HostLoop declares.
    // A name the library does not export leaves the member null.
    fn = reinterpret_cast<Fn>(dlsym(module, name));
}

} // namespace

bool HostLoop::Load(void* module)
{
    Take(module, "GetMessageA", getMessage);
    Take(module, "PeekMessageA", peekMessage);
    Take(module, "TranslateMessage", translateMessage);
    Take(module, "DispatchMessageA", dispatchMessage);
    Take(module, "WaitMessage", waitMessage);
    Take(module, "PostQuitMessage", postQuitMessage);
    return getMessage && peekMessage && translateMessage && dispatchMessage && waitMessage && postQuitMessage;
}

bool ShowInViewer(IEditableViewer* (*createViewer)(uint32_t*, IEditableViewerCallback*, HWND__*),
                  const HostLoop& loop, const void* image, uint32_t size, const char* formKey, ShowOutcome& outcome)
{
    // The viewer calls back into this object, so it has to live through the whole loop and the
    // Release at the end.
    ShowHost host(image, outcome);
    uint32_t error = 0;
    IEditableViewer* viewer = createViewer(&error, &host, nullptr);
    if (viewer == nullptr) {
        std::fprintf(stderr, "SampleHost: no viewer (status %u)\n", unsigned(error));
        return false;
    }
    viewer->OpenFromMemory(&error, image, size);
    if (error != 0) {
        std::fprintf(stderr, "SampleHost: OpenFromMemory failed with status %u\n", unsigned(error));
    } else {
        viewer->ShowForms(&error, formKey, 1, 1, 0, 0);
        if (error != 0)
            std::fprintf(stderr, "SampleHost: ShowForms failed with status %u\n", unsigned(error));
    }
    if (error == 0)
        viewer->Activate(&error);
    // Settled before the loop starts: a viewer that closed while opening counts as not shown,
    // while a later close by the user does not change the answer.
    outcome.shown = error == 0 && !host.closed;
    // The host's loop: the viewer gets the idle time while the queue is empty
    // and the first look at each message.
    MSG msg;
    bool idle = true;
    int32_t count = 0;
    while (!host.closed) {
        // The peek leaves the message in the queue for getMessage to fetch. With an empty queue,
        // if OnIdle(0) answers true and OnIdle(1) false, idle work stops after two calls and
        // getMessage waits for the next message.
        while (idle && !loop.peekMessage(&msg, nullptr, 0, 0, kFormovarPeekNoRemove))
            idle = viewer->OnIdle(count++);
        if (!loop.getMessage(&msg, nullptr, 0, 0))
            break; // WM_QUIT, or a headless library with nothing to come
        // True means the viewer has used the message up, so it must not be dispatched a second
        // time. Otherwise translation comes first, because it makes character messages from key
        // presses.
        if (!viewer->PreTranslateMessage(&msg)) {
            loop.translateMessage(&msg);
            loop.dispatchMessage(&msg);
        }
        // Paints and timers are no reason to run the idle work again.
        if (msg.message != kPaint && msg.message != kTimer) {
            // The next idle round starts again from count 0. After a paint or timer both variables
            // stay as they are, so finished idle work stays finished.
            idle = true;
            count = 0;
        }
    }
    // Copied out here because the host object ends with this function.
    outcome.closed = host.closed;
    outcome.imageBack = host.imageBack;
    // A viewer that closed has let go of the host's reference itself.
    if (!host.closed)
        viewer->Release();
    return outcome.shown;
}

int RunShowRoad(void* module, const std::string& output, std::string& shownFile, std::string& savedFile)
{
    HostLoop loop;
    auto createViewer = reinterpret_cast<IEditableViewer* (*)(uint32_t*, IEditableViewerCallback*, HWND__*)>(
        dlsym(module, "CreateEditableViewer"));
    auto createEntity = reinterpret_cast<IVKREntity* (*)(uint32_t*)>(dlsym(module, "CreateVKREntity"));
    if (!loop.Load(module) || createViewer == nullptr || createEntity == nullptr) {
        std::fprintf(stderr, "SampleHost: the library lacks its message loop or a host function\n");
        return 1;
    }
    void* image = nullptr;
    uint32_t size = 0;
    // The block is this function's to release with std::free, on the failed write below as well as
    // after the viewer.
    if (!BuildSampleEmployer(createEntity, image, size))
        return 1;
    shownFile = output + "/FormovarShownEmployer.dat";
    if (!ReplaceFile(shownFile, image, size)) {
        std::fprintf(stderr, "SampleHost: cannot write %s\n", shownFile.c_str());
        std::free(image);
        return 1;
    }
    std::printf("\nShow road: the employer's W-2s in the viewer; \"Save and Close\" hands them back\n");
    ShowOutcome outcome;
    // The form key is padded to eight characters: "W2" and six spaces. The image is freed only
    // after this call, since the host object keeps its address throughout.
    const bool shown = ShowInViewer(createViewer, loop, image, size, "W2      ", outcome);
    std::free(image);
    if (!shown)
        return 1;
    std::printf("  viewer %s, %d save%s\n", outcome.closed ? "closed" : "still open", outcome.saves,
                outcome.saves == 1 ? "" : "s");
    // Closing without saving is a success. savedFile is not touched on this way out, so it stays
    // as the caller passed it.
    if (outcome.saves == 0 || outcome.entity.empty())
        return 0;
    // The bytes are an employer the host can load again.
    uint32_t error = 0;
    IVKREntity* reloaded = createEntity(&error);
    if (reloaded != nullptr)
        reloaded->LoadFromMemory(&error, outcome.entity.data(), uint32_t(outcome.entity.size()));
    // Released before the status is judged, so a failed load lets go of the entity too.
    if (reloaded != nullptr)
        reloaded->Release();
    if (reloaded == nullptr || error != 0) {
        std::fprintf(stderr, "SampleHost: the saved employer does not load (status %u)\n", unsigned(error));
        return 1;
    }
    // The path is set first so that the error message can name it, and cleared again when the
    // write fails: a name left here after a save means the file was written.
    savedFile = output + "/FormovarSavedEmployer.dat";
    if (!ReplaceFile(savedFile, outcome.entity.data(), uint32_t(outcome.entity.size()))) {
        std::fprintf(stderr, "SampleHost: cannot write %s\n", savedFile.c_str());
        savedFile.clear();
        return 1;
    }
    std::printf("  saved employer: %zu bytes, reloaded through IVKREntity\n", outcome.entity.size());
    return 0;
}
