// Engine objects that count their destruction, so that a test can tell "released to zero"
// from "still held" without touching a freed object.
#pragma once

template <class Base>
class Tracked : public Base {
public:
    explicit Tracked(int* destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { ++*destroyed_; }

private:
    int* destroyed_;
};
