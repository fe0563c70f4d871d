/*
 * Adds the footprint patterns to the presenter's sprite builder and the pictures folder under the
 * content root to its pictures, both through the setup's resources.
 */
#include "apps/furnish/PresenterSetup.h"

#include "apps/furnish/FootprintPatterns.h"
#include "apps/furnish/GameSetup.h"
#include "engine/present/PictureFolder.h"
#include "engine/present/ScenePresenter.h"

namespace furnish {

void PrepareScenePresenter(ScenePresenter& presenter, GameSetup& setup) {
    Resources& resources = setup.Content().GetResources();
    AddFootprintPatterns(resources, presenter.Builder().SpritePatterns());
    PictureFolder::AddTo(presenter.Pictures(), resources.Root() + "/pictures");
}

} // namespace furnish
