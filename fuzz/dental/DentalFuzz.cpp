/*
 * Drives the implant library file and the textual implant lists with arbitrary bytes. Both readers
 * go on past the parsing: the library's defaults are applied to an implant, and each listed record
 * is turned into one, so odd values that parse are also put to use.
 */
#include "dental/implants/ImplantLists.h"
#include "dental/library/CImplantLibrary.h"
#include "fuzz/FuzzTarget.h"
#include "support/Sandbox.h"

namespace {

std::vector<Bytes> AsSeeds(std::initializer_list<std::string_view> texts)
{
    std::vector<Bytes> seeds;
    for (const std::string_view text : texts)
        seeds.emplace_back(text.begin(), text.end());
    return seeds;
}

void ReadLibrary(ByteSpan input)
{
    // LoadAll is given only a directory, so the input has to lie under the library's own file
    // name.
    WriteBytes(TempPath(CImplantLibrary::kFileName), input);
    CImplantLibrary library;
    library.LoadAll(MPathName::Directory(TempPath()));
    IVCylImplant implant;
    implant.SetPoints({}, {0, 0, 1});
    implant.SetSpecs(library.GetDefaults());
}

std::vector<Bytes> MakeLibraries()
{
    // The first fixture has a comma inside quotes, the second an empty field and fewer values.
    return AsSeeds(
        {"[Fixtures]\nDefault=1\nFixture1=\"A, B\", C, 4, 3.5, 13\nFixture2=D,,E\n"
         "[Abutments]\nDefault=0\nAbutment1=A, B, 4, 5, 30\n[Gold Cylinders]\nGoldCyl1=A, B, 3, 4\n"});
}

void ReadList(ByteSpan input)
{
    for (const MImplantRecord& record : ParseImplantList(std::string(input.begin(), input.end())).records)
        std::ignore = CreateImplant(record, IVAxis());
}

std::vector<Bytes> MakeLists()
{
    return AsSeeds({"FFPISA 1.1\nFFCYLINDER  2 46 1 2 14 1 2 3 2 0\n",
                    "FFPISA 1.0\nFFCYLINDER 0 1 2 5 1 2 3 2 0 len=11\n",
                    "# Cylinder\nCylinder 4,11, 1 2 3, 1 2 4, 0-0,0\n"});
}

const FuzzTarget g_library("implant-library", ReadLibrary, MakeLibraries);
const FuzzTarget g_list("implant-list", ReadList, MakeLists);

} // namespace
