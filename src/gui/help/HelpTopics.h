#pragma once
// Help topic numbers of windows whose number is the program's own choice
// (the other windows carry theirs beside their help commands). Each has its
// page docs/help/topic-<number>.md.
namespace amx::gui::help_topic {

inline constexpr int ReportWindows = 600;
inline constexpr int VarChart = 3500;
inline constexpr int ControlLimits = 3700;
inline constexpr int Explore = 4000;
inline constexpr int ChartTitles = 4600;
inline constexpr int Crosstabs = 5700;
inline constexpr int MeanDispersionTests = 1000;
inline constexpr int Oneway = 1700;
inline constexpr int Msa = 6100;
inline constexpr int Histogram = 4400;
inline constexpr int FrequencyPlots = 4500;
inline constexpr int CapabilitySetup = 3200;
inline constexpr int CapabilityPlot = 3250;
inline constexpr int FixedDistParam = 3260;
inline constexpr int DistCalc = 3270;
inline constexpr int WeightCases = 7450;
inline constexpr int BoxCox = 8100;
inline constexpr int AttributeCapability = 8110;
inline constexpr int SixPack = 8120;
inline constexpr int Pareto = 8130;
inline constexpr int TimeWeighted = 8000;
inline constexpr int Cusum = 8010;
inline constexpr int Ewma = 8020;
inline constexpr int RunChart = 8030;
inline constexpr int ChartPerformance = 8040;
inline constexpr int DatabaseQuery = 8400;
inline constexpr int FactorialAnalysis = 8350;
inline constexpr int StatisticsFiles = 8410;
inline constexpr int GaugeRR = 8200;
inline constexpr int GaugeType1 = 8210;
inline constexpr int GaugeLinearity = 8220;

}  // namespace amx::gui::help_topic
