/*
 * Switches skeleton animations on and off and dresses the skeletons in skins composed at run time.
 * Starting, stopping, reloading and composing go through Animation(), which looks the component up
 * when needed, so they also work before OnEnable. The box view steps through its colours by a
 * counter; the figure view gets the name from its caller.
 */
#include "games/wordplay/update_box_view.h"

#include "engine/debug/debug.h"

void SkeletonView::OnEnable() {
    if (!skeletonAnimation) skeletonAnimation = GetComponent<engine::SkeletonAnimation>();
}

engine::SkeletonAnimation* SkeletonView::Animation() {
    if (!skeletonAnimation) skeletonAnimation = GetComponent<engine::SkeletonAnimation>();
    return skeletonAnimation.Get();
}

void SkeletonView::StartAnimation() {
    if (engine::SkeletonAnimation* a = Animation()) a->SetEnabled(true);
}

void SkeletonView::StopAnimation() {
    if (engine::SkeletonAnimation* a = Animation()) a->SetEnabled(false);
}

void SkeletonView::Reload() {
    if (engine::SkeletonAnimation* a = Animation()) a->Initialize(true);
}

bool SkeletonView::Compose(const std::string& name, const std::string& from,
                           std::shared_ptr<engine::Skin>& out) {
    engine::SkeletonAnimation* a = Animation();
    engine::Skeleton* skeleton = a ? a->skeleton() : nullptr;
    if (!skeleton) return false;
    const std::shared_ptr<engine::Skin> part = skeleton->FindSkin(from);
    // Returning before `out` is touched leaves the caller's earlier skin object as it was.
    if (!part) return false;
    out = std::make_shared<engine::Skin>(name);
    out->AddSkin(*part);
    skeleton->SetSkin(out);
    return true;
}

void UpdateBoxView::UpdateBoxSkin() {
    // Wrapped on entry, so the counter can stand at 4 between calls; the fifth call then starts
    // over at index 0.
    if (counter >= static_cast<int>(giftSkins.size())) counter = 0;
    const std::string& colour = giftSkins[static_cast<size_t>(counter)];
    Compose(baseSkin, "GreenSkin/" + colour, boxSkin);
    ++counter;
    engine::Debug::Log("boxSkins[activeFaceIndex]).name  :: " + colour);
}

void UpdateImagesView::UpdateObjectSkin(const std::string& Name) {
    engine::Debug::Log("faceSkins[activeFaceIndex]).name  :: " + Name);
    Compose(baseSkin, "ObectList/" + Name, characterSkin);
    engine::Debug::Log("faceSkins[activeFaceIndex]).name  :: ObectList/" + Name);
}
