#pragma once

#include "fake_service.h"

// The stateful demo workshop that the run script and end-to-end page tests talk to. It grows with
// each part of the program; paths it does not know answer with a JSON 404.
namespace fake {

class SeededService {
public:
    explicit SeededService(FakeService &service);

private:
    Response handle(const Request &request);
    FakeService &service_;
};

} // namespace fake
