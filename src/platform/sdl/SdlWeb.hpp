#pragma once
#include "platform/Services.hpp"

namespace plat::sdl {

/// Opens checked https addresses with SDL_OpenURL, which starts the browser without a shell.
class SdlWeb final : public Web {
public:
    using Web::Web;

protected:
    bool launch(const std::string& url) override;
};

}  // namespace plat::sdl
