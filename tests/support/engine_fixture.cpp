#include "tests/support/engine_fixture.h"

#include <cstdlib>
#include <filesystem>

namespace tessel::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tessel-test-XXXXXX").string();
    if (char* p = mkdtemp(tmpl.data())) path_ = p;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

engine::EngineConfig EngineTest::Config() const {
    engine::EngineConfig c;
    c.dataPath = data_.path();
    c.fixedFrameTime = 1.0 / 60.0;
    c.seed = 12345;
    return c;
}

void EngineTest::SetUp() {
    engine::Debug::SetStderr(false);
    engine_ = std::make_unique<engine::Engine>(Config());
}

void EngineTest::TearDown() { engine_.reset(); }

void EngineTest::Restart(const std::function<void()>& betweenRuns) {
    engine_->Quit();
    engine_.reset();
    if (betweenRuns) betweenRuns();
    engine_ = std::make_unique<engine::Engine>(Config());
}

}  // namespace tessel::test
