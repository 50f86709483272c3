#pragma once

// The fourteen system labels, in the order of the recognised-database table.
enum class SystemLabel {
    lblKORV,
    lblKORVFotos,
    lblFileServer,
    lblDuv,
    lblMek,
    lblMekArq,
    lblBav,
    lblBavFotos,
    lblFep,
    lblJUX,
    lblWALP,
    lblZor,
    lblPuv,
    lblKeb,
};
constexpr int kSystemLabelCount = 14;
