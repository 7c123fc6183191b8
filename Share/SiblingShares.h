/*
 * Gives each sibling application its own type, derived from VideoHandOff or SoundHandOff according
 * to the kind of file it takes. The classes add no members beyond access to their one instance, so
 * callers get the object through sharedInstance and then use the interface of the base. The base
 * chosen here has to agree with the initialiser in the matching constructor.
 */
#pragma once

#include "Share/SiblingHandOff.h"

namespace Share {

// The hand-off classes, one per sibling application (VelmoraShare hands files to this product
// itself). Each has one shared instance, made on first use from any thread.

class PurlowShare final : public VideoHandOff {
public:
    static PurlowShare& sharedInstance();

private:
    // Private, so that code outside the class cannot build a second instance; sharedInstance can,
    // being a member. The same holds for the classes below.
    PurlowShare();
};

class VelmoraShare final : public SoundHandOff {
public:
    static VelmoraShare& sharedInstance();

private:
    VelmoraShare();
};

class CendryShare final : public SoundHandOff {
public:
    static CendryShare& sharedInstance();

private:
    CendryShare();
};

class GlintoraShare final : public VideoHandOff {
public:
    static GlintoraShare& sharedInstance();

private:
    GlintoraShare();
};

class TVMTShare final : public SoundHandOff {
public:
    static TVMTShare& sharedInstance();

private:
    TVMTShare();
};

class TVRemixShare final : public SoundHandOff {
public:
    static TVRemixShare& sharedInstance();

private:
    TVRemixShare();
};

class TVVRemixShare final : public VideoHandOff {
public:
    static TVVRemixShare& sharedInstance();

private:
    TVVRemixShare();
};

class OskelShare final : public SoundHandOff {
public:
    static OskelShare& sharedInstance();

private:
    OskelShare();
};

class TavikVideoShare final : public VideoHandOff {
public:
    static TavikVideoShare& sharedInstance();

private:
    TavikVideoShare();
};

class FramoraShare final : public VideoHandOff {
public:
    static FramoraShare& sharedInstance();

private:
    FramoraShare();
};

class LumvaneShare final : public VideoHandOff {
public:
    static LumvaneShare& sharedInstance();

private:
    LumvaneShare();
};

} // namespace Share
