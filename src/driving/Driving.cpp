/*
 * Keeps one seat per vehicle, holding the controllers offered for it and the input they produce.
 * Each frame controls lets the chosen controller write that input, and driverInput and flightInput
 * hand it out by reference. Seats appear with a vehicle's first offer and go when the vehicle is
 * destroyed or the scene unloads.
 */
#include "driving/Driving.h"

#include <algorithm>

namespace {
const DriverInput kAtRestDriver{};
const FlightInput kAtRestFlight{};
} // namespace

// The one place that decides who drives: the strongest role, and among equal
// roles the first to offer.
const Driving::Offer* Driving::Seat::chosen() const {
    const Offer* best = nullptr;
    for (const Offer& o : offers)
        if (!best || int(o.role) > int(best->role)) best = &o;
    return best;
}

// Finds the vehicle's seat or adds an empty one. Adding can reallocate seats_, so references into
// it must not be kept across an offer.
Driving::Seat& Driving::seat(eng::SceneObject& vehicle) {
    for (Seat& s : seats_)
        if (s.vehicle.get() == &vehicle) return s;
    seats_.push_back(Seat{eng::ObjectRef(&vehicle), {}, {}, {}});
    return seats_.back();
}

const Driving::Seat* Driving::find(const eng::SceneObject& vehicle) const {
    for (const Seat& s : seats_)
        if (s.vehicle.get() == &vehicle) return &s;
    return nullptr;
}

void Driving::offer(eng::SceneObject& vehicle, DriverController& c, ControlRole role) {
    // Dropping the earlier offer first keeps a controller to one vehicle and one role; offering
    // again puts it behind equals already waiting.
    withdraw(&c);
    seat(vehicle).offers.push_back(Offer{&c, nullptr, role});
}

void Driving::offer(eng::SceneObject& vehicle, FlightController& c, ControlRole role) {
    withdraw(&c);
    seat(vehicle).offers.push_back(Offer{nullptr, &c, role});
}

void Driving::withdraw(const void* controller) {
    for (Seat& s : seats_) {
        const size_t before = s.offers.size();
        std::erase_if(s.offers, [&](const Offer& o) { return o.id() == controller; });
        // A vehicle left without a driver stands at rest, not on the last input.
        if (s.offers.size() != before && s.offers.empty()) s.driver = {}, s.flight = {};
    }
}

const DriverInput& Driving::driverInput(const eng::SceneObject& vehicle) const {
    const Seat* s = find(vehicle);
    // A vehicle nobody has offered to drive reads the shared resting input, so callers need no
    // null check.
    return s ? s->driver : kAtRestDriver;
}

const FlightInput& Driving::flightInput(const eng::SceneObject& vehicle) const {
    const Seat* s = find(vehicle);
    return s ? s->flight : kAtRestFlight;
}

const void* Driving::live(const eng::SceneObject& vehicle) const {
    const Seat* s = find(vehicle);
    const Offer* o = s ? s->chosen() : nullptr;
    return o ? o->id() : nullptr;
}

void Driving::controls(eng::Runtime&) {
    std::erase_if(seats_, [](const Seat& s) { return !s.vehicle; });
    for (Seat& s : seats_) {
        const Offer* o = s.chosen();
        if (!o) continue;
        // An offer carries exactly one of the two pointers, so no driver means flight is set. The
        // input is filled in place: a field the controller skips keeps last frame's value.
        if (o->driver) o->driver->fill(s.driver);
        else o->flight->fill(s.flight);
    }
}

void Driving::objectDestroyed(eng::Runtime&, eng::SceneObject& o) {
    std::erase_if(seats_, [&](const Seat& s) { return s.vehicle.get() == &o; });
}
