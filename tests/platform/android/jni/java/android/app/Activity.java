package android.app;

// Stands in for Android's Activity, so the host classes compile and link as they do on a device.
public class Activity {
}
