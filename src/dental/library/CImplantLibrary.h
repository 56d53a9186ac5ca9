#pragma once

#include "core/io/MPathName.h"
#include "dental/library/MImplantSpecs.h"
#include "dental/library/MSpecList.h"

#include <tuple>

/// The catalogue from which implants are planned. It is gathered from all ".dim" files of a folder and saved,
/// whole, to one of them. An implant keeps copies of its entries, so editing the library changes no plan.
class CImplantLibrary {
public:
    /// The file that is saved to, and the only one whose defaults count.
    static constexpr char kFileName[] = "dental.dim";

    /// The library of the program.
    [[nodiscard]] static CImplantLibrary& Current();

    /// The files beside the program, per-user copies included, in the order of their names. False when there
    /// is none.
    bool LoadAll();
    bool LoadAll(const MPathName& folder);
    /// Adds the entries that are new.
    void LoadFile(const MPathName& path);
    /// Other sections of the file stay. A failure leaves all of it as it was.
    [[nodiscard]] bool Save(const MPathName& path) const;
    [[nodiscard]] bool SaveDefault() const;

    /// For code that treats the three classes of entries alike.
    template <class Spec>
    [[nodiscard]] MSpecList<Spec>& GetList()
    {
        return std::get<MSpecList<Spec>>(m_lists);
    }
    template <class Spec>
    [[nodiscard]] const MSpecList<Spec>& GetList() const
    {
        return std::get<MSpecList<Spec>>(m_lists);
    }

    /// The default entries; where a list has none, the default values of its class.
    [[nodiscard]] MImplantSpecs GetDefaults() const;
    void SetDefaults(const MImplantSpecs& specs);

private:
    bool LoadFiles(const MPathArray& candidates);

    std::tuple<MSpecList<CFixtureSpec>, MSpecList<CAbutmentSpec>, MSpecList<CGoldCylinderSpec>> m_lists;
};
