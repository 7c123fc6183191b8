#pragma once

#include "OVMicPackage/Mic.h"

namespace OVMicPackage {

// The catalogue: the neutral profile, four tone filters and the microphone models.
class NoMic final : public Mic {
public:
    NoMic();
};
class MoreBass final : public Mic {
public:
    MoreBass();
};
class LessBass final : public Mic {
public:
    LessBass();
};
class MoreHighs final : public Mic {
public:
    MoreHighs();
};
class LessHighs final : public Mic {
public:
    LessHighs();
};
class TVSGA final : public Mic {
public:
    TVSGA();
};
class TVA77 final : public Mic {
public:
    TVA77();
};
class TV47 final : public Mic {
public:
    TV47();
};
class TVSR80 final : public Mic {
public:
    TVSR80();
};
class TVRodeNTG3 final : public Mic {
public:
    TVRodeNTG3();
};
class TVShureSM7B final : public Mic {
public:
    TVShureSM7B();
};
class TVSM58 final : public Mic {
public:
    TVSM58();
};
class TVSankenCos11D final : public Mic {
public:
    TVSankenCos11D();
};
class TVRodeSmartLavPlus final : public Mic {
public:
    TVRodeSmartLavPlus();
};
class TVAT8024 final : public Mic {
public:
    TVAT8024();
};
class TVLavalier final : public Mic {
public:
    TVLavalier();
};
class TVMegaphone final : public Mic {
public:
    TVMegaphone();
};
class TVKM140 final : public Mic {
public:
    TVKM140();
};
class TVFat2Silver final : public Mic {
public:
    TVFat2Silver();
};
class TVC414 final : public Mic {
public:
    TVC414();
};
class TVC12VR final : public Mic {
public:
    TVC12VR();
};
class TVStudioGA final : public Mic {
public:
    TVStudioGA();
};
class TVFat2Gold final : public Mic {
public:
    TVFat2Gold();
};
class TVStudioGB final : public Mic {
public:
    TVStudioGB();
};
class TVStudioBlue final : public Mic {
public:
    TVStudioBlue();
};
class TVCountryManB6 final : public Mic {
public:
    TVCountryManB6();
};
class TVSenheiserMKH416 final : public Mic {
public:
    TVSenheiserMKH416();
};

} // namespace OVMicPackage
