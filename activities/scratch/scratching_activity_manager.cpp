/*
 * Leads one picture after another from covered to scratched, revealed and praised. LoadNewImage
 * covers the picture at ImageIndex and resets the card and its progress; the progress events then
 * either arm hasReachedThreshold or call OnComplete directly, and FixedUpdate calls OnComplete
 * once an armed picture has been left alone long enough. OnComplete stores the reveal and starts
 * AfterComplete, whose popup and ad callbacks end in LoadNextImage, which closes the loop. The
 * stored preferences are the shared state: Revealed() reads them to decide on the cover and the
 * sparkle. ImageIndex outlives the scene while the keys do not, so coming back opens the same
 * picture, covered.
 */
#include "activities/scratch/scratching_activity_manager.h"

#include <charconv>

#include "activities/scratch/erase_progress.h"
#include "activities/scratch/scratch_card.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "framework/ambient/backgrounds.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/files/file_manager.h"
#include "framework/panels/ui_panel.h"
#include "framework/startup/game_scene_changer.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using Assets::NorvAds::NorvAdsHandler;
using engine::GameObject;
using engine::Ref;

namespace {

void PlayButtonClick() {
    if (OtherAudioSources* a = (*OtherAudioSources::Instance).Get()) a->PlayButtonClick();
}

void SetInteractable(const Ref<engine::Button>& button, bool value) {
    if (engine::Button* b = button.Get()) b->interactable = value;
}

}  // namespace

// A null picture gives the bare suffix as its key. Two pictures with the same name share one key,
// so revealing one also marks the other as revealed; names in ScratchingImages have to be
// distinct.
std::string ScratchingActivityManager::KeyOf(const engine::TexturePtr& picture) {
    return (picture ? picture->name : std::string()) + ScratchSuffix;
}

void ScratchingActivityManager::Start() {
    // A run that ended without the destroy step must still open with every picture covered.
    DeleteKeys();
    NorvAdsHandler::TryShowBanner();
    winPanel = engine::FindObjectOfType<Win>();
    if (engine::Button* back = backButton.Get()) {
        // Listeners are cleared first so that one press starts one scene change.
        back->onClick.RemoveAllListeners();
        back->onClick.AddListener([] {
            if (GameSceneChanger* c = (*GameSceneChanger::Instance).Get()) c->ChangeScene("MainScene", true);
        });
    }
    // The ratios are set and the canvases updated before the first picture loads, so the card is
    // set up with its final layout.
    AdjustAspect();
    engine::Canvas::ForceUpdateCanvases();
    LoadNewImage();
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "scratching_activity");
}

void ScratchingActivityManager::OnEnable() {
    *engine::Input::multiTouchEnabled = true;
    // The handlers hold a Ref instead of a bare pointer, so an event that arrives after this
    // component is gone does nothing. The tokens are kept because OnDisable needs them to
    // unsubscribe.
    Ref<ScratchingActivityManager> self(this);
    if (EraseProgress* p = eraseProgress.Get()) {
        progressToken_ = p->OnProgress.Subscribe([self](float v) {
            if (ScratchingActivityManager* m = self.Get()) m->OnThresholdReached(v);
        });
        completedToken_ = p->OnCompleted.Subscribe([self](float v) {
            if (ScratchingActivityManager* m = self.Get()) m->OnComplete(v);
        });
    }
}

void ScratchingActivityManager::OnDisable() {
    *engine::Input::multiTouchEnabled = false;
    FileManager::RemoveReference(this);
    if (EraseProgress* p = eraseProgress.Get()) {
        p->OnProgress.Unsubscribe(progressToken_);
        p->OnCompleted.Unsubscribe(completedToken_);
    }
    // Zeroed even when the progress object is already gone, so no old token is left for the next
    // enable.
    progressToken_ = completedToken_ = 0;
}

void ScratchingActivityManager::OnDestroy() {
    DeleteKeys();
}

void ScratchingActivityManager::DeleteKeys() {
    for (const engine::TexturePtr& picture : ScratchingImages) engine::PlayerPrefs::DeleteKey(KeyOf(picture));
}

// Narrows the picture and the card to 1.2 on three screen shapes. An aspect of 4:3 is 1.3333 and
// becomes "1.33", 3:2 becomes "1.50" and 2:3 becomes "0.67"; other shapes, such as 16:9 with
// "1.78", keep the ratios set in the scene.
void ScratchingActivityManager::AdjustAspect() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // Two decimals with '.', whatever the locale, cut to four characters.
    char text[32];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, cam->aspect(), std::chars_format::fixed, 2);
    if (ec != std::errc()) return;
    const std::string aspect = std::string(text, end).substr(0, 4);
    if (aspect != "1.33" && aspect != "1.50" && aspect != "0.67") return;
    if (engine::RawImage* picture = Buffer1.Get())
        if (auto* fitter = picture->GetComponent<engine::AspectRatioFitter>()) fitter->aspectRatio = 1.2f;
    if (engine::AspectRatioFitter* card = ScratchCardAspect.Get()) card->aspectRatio = 1.2f;
}

// An index outside the list counts as not revealed, and so does a key that has been deleted or set
// to 0.
bool ScratchingActivityManager::Revealed() const {
    const int i = *ImageIndex;
    if (i < 0 || i >= static_cast<int>(ScratchingImages.size())) return false;
    return engine::PlayerPrefs::GetInt(KeyOf(ScratchingImages[static_cast<size_t>(i)])) == 1;
}

// Order matters here: the index is made valid first, the card is then reset, and the stored reveal
// is read last to choose between cover and open picture. Without pictures it logs an error and
// leaves the scene as it is.
void ScratchingActivityManager::LoadNewImage() {
    const int count = static_cast<int>(ScratchingImages.size());
    if (count == 0) {
        engine::Debug::LogError("Error::ScratchingActivityManager::LoadNewImage:: no pictures");
        return;
    }
    // The index is static and may come from an earlier visit, so one that does not fit this list
    // falls back to the first picture.
    if (*ImageIndex < 0 || *ImageIndex >= count) *ImageIndex = 0;
    const int index = *ImageIndex;

    if (engine::AspectRatioFitter* card = ScratchCardAspect.Get())
        if (auto* background = card->GetComponent<RandomBackground>()) background->ScratchCardSurfaceBG();
    if (ScratchCard* card = scratchCard.Get()) card->SetEffectsStatus(false, true);
    for (const Ref<GameObject>& arrow : Arrows)
        if (GameObject* a = arrow.Get()) a->SetActive(false);
    if (GameObject* sparkle = particleSprinkleSystem.Get()) sparkle->SetActive(false);

    // The ends of the list switch off the arrow that would leave it. With 3 pictures, index 0 has
    // next only, index 1 has both and index 2 has previous only. A single picture takes the first
    // branch, and its next arrow loads the same picture again.
    if (index == 0) {
        SetInteractable(ArrowPrev, false);
        SetInteractable(ArrowNext, true);
    } else if (index < count - 1) {
        SetInteractable(ArrowPrev, true);
        SetInteractable(ArrowNext, true);
        SetInteractable(ResetButton, true);
    } else {
        SetInteractable(ArrowPrev, true);
        SetInteractable(ArrowNext, false);
    }

    if (engine::RawImage* picture = Buffer1.Get()) {
        picture->texture = ScratchingImages[static_cast<size_t>(index)];
        if (auto* panel = picture->GetComponent<UIPanel>()) panel->ActivatePanel();
    }
    // Not clean, so the stored key stays untouched and a picture revealed earlier in this visit is
    // still found revealed below.
    Reset(false);

    ScratchCard* card = scratchCard.Get();
    EraseProgress* progress = eraseProgress.Get();
    const bool revealed = Revealed();
    // Cover and progress are set from the same value. If they disagreed, an open picture would
    // start with nothing erased, or a covered one as if it were finished.
    if (card) card->SetImage(!revealed);
    if (progress) progress->Reset(revealed);
    // OnComplete switched input off for the previous picture, so it has to come back on here.
    if (card) card->allowInput = true;
    SetInteractable(ResetButton, true);

    Ref<ScratchingActivityManager> self(this);
    // The arrow objects hidden above return after half a second. The scene may be gone by then,
    // hence the Ref.
    engine::Tweens::Sequence()->AppendInterval(0.5f)->AppendCallback([self] {
        ScratchingActivityManager* m = self.Get();
        if (!m) return;
        for (const Ref<GameObject>& arrow : m->Arrows)
            if (GameObject* a = arrow.Get()) a->SetActive(true);
        if (ScratchCard* c = m->scratchCard.Get()) c->allowInput = true;
    });
}

// Wraps to the first picture: with 3 pictures, index 2 goes to 0. The next arrow is off on the
// last of several pictures, so there the wrap serves the automatic step after a completion.
void ScratchingActivityManager::LoadNextImage() {
    PlayButtonClick();
    const int count = static_cast<int>(ScratchingImages.size());
    *ImageIndex = count == 0 || *ImageIndex + 1 >= count ? 0 : *ImageIndex + 1;
    LoadNewImage();
}

// Wraps from index 0 to the last picture. With an empty list count - 1 would be -1, and std::max
// keeps the index at 0.
void ScratchingActivityManager::LoadPrevImage() {
    PlayButtonClick();
    const int count = static_cast<int>(ScratchingImages.size());
    *ImageIndex = *ImageIndex - 1 < 0 ? std::max(count - 1, 0) : *ImageIndex - 1;
    LoadNewImage();
}

void ScratchingActivityManager::Reset(bool clean) {
    PlayButtonClick();
    hasReachedThreshold = false;
    if (ScratchCard* card = scratchCard.Get()) card->Reset();
    // A new picture stops here, because LoadNewImage sets the cover and the progress itself from
    // the stored reveal. The reset button goes on to forget the reveal and cover the picture.
    if (!clean) return;
    const int i = *ImageIndex;
    if (i >= 0 && i < static_cast<int>(ScratchingImages.size()))
        engine::PlayerPrefs::SetInt(KeyOf(ScratchingImages[static_cast<size_t>(i)]), 0);
    if (ScratchCard* card = scratchCard.Get()) card->SetImage(true);
    // Both measures back to 0, so the sound resumes on the first rise after the reset.
    if (EraseProgress* progress = eraseProgress.Get()) progress->Reset(false);
}

// Arms the completion but does not complete, so the child can keep rubbing. Exactly 0.6 is not
// enough, while 0.61 is. The flag makes later progress events return early.
void ScratchingActivityManager::OnThresholdReached(float progress) {
    if (progress <= completedThreshold || hasReachedThreshold) return;
    hasReachedThreshold = true;
    // The picture must not change or be covered again while its completion is pending;
    // LoadNewImage switches the buttons back on.
    SetInteractable(ResetButton, false);
    SetInteractable(ArrowPrev, false);
    SetInteractable(ArrowNext, false);
}

// Completes an armed picture after a pause in the rubbing. With the last input at 12.0 s, the
// first step at 13.0 s or later completes it; each new touch that moves lastInputTime on postpones
// that.
void ScratchingActivityManager::FixedUpdate() {
    const ScratchCard* card = scratchCard.Get();
    if (hasReachedThreshold && card && card->allowInput &&
        engine::Time::time() >= card->lastInputTime + delayTime)
        OnComplete(engine::Time::time());
}

// Reached from the pause check or from the progress object's completed event. The argument is
// ignored, which is why FixedUpdate can pass the time and the event a fraction.
void ScratchingActivityManager::OnComplete(float) {
    StartCoroutine(Praise());
    // Cleared at once, otherwise the next physics step could complete the same picture again.
    hasReachedThreshold = false;
    const int i = *ImageIndex;
    if (i >= 0 && i < static_cast<int>(ScratchingImages.size()))
        engine::PlayerPrefs::SetInt(KeyOf(ScratchingImages[static_cast<size_t>(i)]), 1);
    if (ScratchCard* card = scratchCard.Get()) {
        card->isScratching = false;
        card->allowInput = false;
        card->SetImage(false);
    }
    if (OtherAudioSources* a = (*OtherAudioSources::Instance).Get()) a->PlayCheer();
    if (GameObject* sparkle = particleSprinkleSystem.Get()) sparkle->SetActive(false);
    if (ScratchCard* card = scratchCard.Get()) card->SetEffectsStatus(false, true);
    StartCoroutine(AfterComplete());
}

// Runs alongside Praise, which takes 2.5 s, so the popup can open while the praise image is still
// up.
engine::Routine ScratchingActivityManager::AfterComplete() {
    co_await engine::Seconds{1.0f};
    // The completions reach this manager only while its scene lives.
    Ref<ScratchingActivityManager> self(this);
    // Popup and ad finish at different times, and the scene can be left during either, so each
    // callback checks the Ref again. Without a Win in the scene the ad step runs directly.
    auto next = [self] {
        if (!self.Get()) return;
        NorvAdsHandler::TryShowInterstitial([self] {
            ScratchingActivityManager* m = self.Get();
            if (!m) return;
            m->LoadNextImage();
            engine::Debug::Log("ad shown done");
            NorvAdsHandler::TryShowBanner();
        });
    };
    if (Win* win = winPanel.Get())
        win->ShowPopup(next);
    else
        next();
}

void ScratchingActivityManager::ToggleAppreciationImage() {
    StartCoroutine(Praise());
}

// The image grows to 1.2 in the first 0.5 s, holds until 2.0 s, shrinks to 0 by 2.5 s, and then
// the particles go off. The references are fetched again after each wait because the objects may
// have gone meanwhile.
engine::Routine ScratchingActivityManager::Praise() {
    if (GameObject* ps = appreciationParticleSystem.Get()) ps->SetActive(true);
    if (engine::Image* image = appreciationImage.Get()) engine::Tweens::Scale(image->transform(), 1.2f, 0.5f);
    co_await engine::Seconds{2.0f};
    if (engine::Image* image = appreciationImage.Get()) engine::Tweens::Scale(image->transform(), 0.0f, 0.5f);
    co_await engine::Seconds{0.5f};
    if (GameObject* ps = appreciationParticleSystem.Get()) ps->SetActive(false);
}

// Hiding works at any time; showing is refused on a revealed picture, where there is nothing left
// to rub.
void ScratchingActivityManager::ToggleParticleSystem(bool show) {
    engine::Debug::Log(std::string("ToggleParticleSystem") + (show ? "True" : "False"));
    if (GameObject* sparkle = particleSprinkleSystem.Get()) sparkle->SetActive(show && !Revealed());
}

void ScratchingActivityManager::MoveParticleSystem(engine::Vector3 point) {
    if (Revealed()) return;
    if (GameObject* sparkle = particleSprinkleSystem.Get()) sparkle->transform()->SetPosition(point);
}
